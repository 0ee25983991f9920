#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FastCast.h"

#include "engine/core/Reflection.h"

#include "engine/core/GameObject.h"

namespace zelv {

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
template <class F>
bool WalkGroups(const GameObject* g, F&& allows) {
  for (Transform* t = g ? g->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (auto& comp_ : t->gameObject()->components()) {
      auto* cg = FastCast<CanvasGroup>(comp_.get());
      if (!cg) continue;
      if (!cg->enabled()) continue;
      if (!allows(*cg)) return false;
      if (cg->ignoreParentGroups) stop = true;
    }
    if (stop) break;
  }
  return true;
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject* g) {
  return WalkGroups(g, [](const CanvasGroup& cg) { return cg.interactable; });
}

bool CanvasGroup::AllowsRaycasts(const GameObject* g) {
  return WalkGroups(g, [](const CanvasGroup& cg) { return cg.blocksRaycasts; });
}

}  // namespace zelv
