#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace zelv {

namespace {

void Collect(RectTransform* t, std::vector<RectTransform*>& out, bool& anyController) {
  if (!t->gameObject()->activeInHierarchy()) return;
  out.push_back(t);
  if (!anyController) {
    for (auto& c : t->gameObject()->components()) {
      if (dynamic_cast<ILayoutController*>(c.get()) && c->enabled()) anyController = true;
    }
  }
  for (Transform* c : t->children()) {
    if (auto* r = dynamic_cast<RectTransform*>(c)) Collect(r, out, anyController);
  }
}

template <class F>
void ForEach(RectTransform* t, F&& f) {
  // Components may add or remove others while laid out; go over a copy.
  std::vector<Component*> comps;
  for (auto& c : t->gameObject()->components()) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c->isActiveAndEnabled()) f(c);
  }
}

void Pass(const std::vector<RectTransform*>& order, int axis) {
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    ForEach(*it, [axis](Component* c) {
      if (auto* e = dynamic_cast<ILayoutElement*>(c)) {
        if (axis == 0) e->CalculateLayoutInputHorizontal(); else e->CalculateLayoutInputVertical();
      }
    });
  }
  for (RectTransform* t : order) {
    // The object's own size first, then the placing of its children.
    ForEach(t, [axis](Component* c) {
      if (auto* s = dynamic_cast<ILayoutSelfController*>(c)) {
        if (axis == 0) s->SetLayoutHorizontal(); else s->SetLayoutVertical();
      }
    });
    ForEach(t, [axis](Component* c) {
      auto* l = dynamic_cast<ILayoutController*>(c);
      if (l && !dynamic_cast<ILayoutSelfController*>(c)) {
        if (axis == 0) l->SetLayoutHorizontal(); else l->SetLayoutVertical();
      }
    });
  }
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
  if (!root) return;
  std::vector<RectTransform*> order;
  bool anyController = false;
  Collect(root, order, anyController);
  if (!anyController) return;
  Pass(order, 0);
  Pass(order, 1);
}

}  // namespace zelv
