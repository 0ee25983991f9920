#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/FastCast.h"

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
      if (FastCast<ILayoutController>(c.get()) && c->enabled()) anyController = true;
    }
  }
  for (Transform* c : t->children()) {
    if (auto* r = FastCast<RectTransform>(c)) Collect(r, out, anyController);
  }
}

template <class F>
void ForEach(RectTransform* t, F&& f) {
  // By index: a component added while laying out joins at the end.
  const auto& comps = t->gameObject()->components();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (c->isActiveAndEnabled()) f(c);
  }
}

void Pass(const std::vector<RectTransform*>& order, int axis) {
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    ForEach(*it, [axis](Component* c) {
      if (auto* e = FastCast<ILayoutElement>(c)) {
        if (axis == 0) e->CalculateLayoutInputHorizontal(); else e->CalculateLayoutInputVertical();
      }
    });
  }
  for (RectTransform* t : order) {
    // The object's own size first, then the placing of its children.
    ForEach(t, [axis](Component* c) {
      if (auto* s = FastCast<ILayoutSelfController>(c)) {
        if (axis == 0) s->SetLayoutHorizontal(); else s->SetLayoutVertical();
      }
    });
    ForEach(t, [axis](Component* c) {
      auto* l = FastCast<ILayoutController>(c);
      if (l && !FastCast<ILayoutSelfController>(c)) {
        if (axis == 0) l->SetLayoutHorizontal(); else l->SetLayoutVertical();
      }
    });
  }
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
  if (!root) return;
  // One list per nesting depth (a layout step may rebuild a subtree), kept between
  // calls: the interface lays out every frame without allocating.
  static std::vector<std::vector<RectTransform*>> lists;
  static size_t depth = 0;
  if (depth == lists.size()) lists.emplace_back();
  std::vector<RectTransform*> order = std::move(lists[depth]);
  order.clear();
  ++depth;
  bool anyController = false;
  Collect(root, order, anyController);
  if (anyController) {
    Pass(order, 0);
    Pass(order, 1);
  }
  --depth;
  lists[depth] = std::move(order);
}

}  // namespace zelv
