#pragma once
// Fades, blocks or disables a whole branch of the interface at once: its alpha
// multiplies every graphic below it, and it can stop pointer hits and make the
// controls below it non-interactable.
#include "engine/core/Component.h"

namespace zelv {

template <class T>
class TypeBuilder;

class CanvasGroup : public Component {
 public:
  ZELV_COMPONENT(CanvasGroup)
  CanvasGroup() { ++changeStamp_; }
  ~CanvasGroup() override { ++changeStamp_; }
  static void Reflect(TypeBuilder<CanvasGroup>& t);
  float alpha() const { return alpha_; }
  bool interactable() const { return interactable_; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  // A change shows in the next frame: the canvases gather their groups again.
  void SetAlpha(float v);
  void SetInteractable(bool v);
  void SetBlocksRaycasts(bool v);
  void SetIgnoreParentGroups(bool v);

  void OnEnable() override;
  void OnDisable() override;

  // Whether the groups on and above `object` let its controls be used.
  static bool AllowsInteraction(const class GameObject* object);
  // Whether the groups on and above `object` let pointer hits reach it.
  static bool AllowsRaycasts(const class GameObject* object);
  // Grows whenever any group is made, changed, switched on or off or destroyed: with
  // Transform::orderStamp() (a new parent) it tells a control when to ask again.
  static uint64_t changeStamp() { return changeStamp_; }

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
  static inline uint64_t changeStamp_ = 1;
};

}  // namespace zelv
