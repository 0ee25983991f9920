/*
 * Holds the group settings and answers whether the groups on and above an object permit
 * interaction or pointer hits. Real changes mark the drawing order; those that can alter an answer
 * also raise the shared stamp, so that controls know to ask again.
 */
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FastCast.h"

#include "engine/core/Reflection.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasUpdateRegistry.h"

namespace zelv {

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha_)
      .Field("interactable", &CanvasGroup::interactable_)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
}

namespace {
template <class M>
bool SetGroupField(M& field, M value) {
  if (field == value) return false;
  field = value;
  CanvasUpdateRegistry::MarkOrder();
  return true;
}
}  // namespace

// Alpha leaves the stamp alone because neither query reads it.
void CanvasGroup::SetAlpha(float v) { SetGroupField(alpha_, v); }
void CanvasGroup::SetInteractable(bool v) {
  if (SetGroupField(interactable_, v)) ++changeStamp_;
}
void CanvasGroup::SetBlocksRaycasts(bool v) {
  if (SetGroupField(blocksRaycasts_, v)) ++changeStamp_;
}
void CanvasGroup::SetIgnoreParentGroups(bool v) {
  if (SetGroupField(ignoreParentGroups_, v)) ++changeStamp_;
}
void CanvasGroup::OnEnable() {
  ++changeStamp_;
  CanvasUpdateRegistry::MarkOrder();
}
void CanvasGroup::OnDisable() {
  ++changeStamp_;
  CanvasUpdateRegistry::MarkOrder();
}

namespace {
// Climbs from the object to the top and stops at the first enabled group that refuses. A null
// object, or one without groups, is allowed.
template <class F>
bool WalkGroups(const GameObject* g, F&& allows) {
  for (Transform* t = g ? g->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (auto& comp_ : t->gameObject()->components()) {
      auto* cg = FastCast<CanvasGroup>(comp_.get());
      if (!cg) continue;
      if (!cg->enabled()) continue;
      if (!allows(*cg)) return false;
      // Only noted here, so the other groups on the same object are still asked; the climb ends
      // after them, and a refusing group higher up no longer counts.
      if (cg->ignoreParentGroups()) stop = true;
    }
    if (stop) break;
  }
  return true;
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject* g) {
  return WalkGroups(g, [](const CanvasGroup& cg) { return cg.interactable(); });
}

bool CanvasGroup::AllowsRaycasts(const GameObject* g) {
  return WalkGroups(g, [](const CanvasGroup& cg) { return cg.blocksRaycasts(); });
}

}  // namespace zelv
