#pragma once
// Base of the controls: an interactable flag (also switched off by canvas groups
// above), and the tint of its target graphic following the pointer: normal,
// highlighted under the pointer, pressed, selected (keyboard focus), disabled.
#include "engine/core/ReflectionFwd.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Graphic.h"

namespace zelv {

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
  static void Reflect(TypeBuilder<ColorBlock>& t);
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  ZELV_COMPONENT(Selectable)
  static void Reflect(TypeBuilder<Selectable>& t);
  enum class Transition { None, ColorTint };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // the own object's graphic when not set

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // The own flag and every canvas group above agree.
  bool IsInteractable() const;
  bool IsActive() const { return isActiveAndEnabled(); }
  SelectionState currentSelectionState() const { return state_; }
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }
  bool hasSelection() const { return hasSelection_; }
  // Gives this control keyboard focus.
  void Select();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;

 protected:
  void EvaluateAndTransition(bool instant);
  virtual void DoStateTransition(SelectionState state, bool instant);

 private:
  SelectionState Evaluate() const;
  bool interactable_ = true;
  // What the groups above said, and the group and hierarchy stamps it was asked at.
  mutable bool groupsAllow_ = true;
  mutable uint64_t groupStampSeen_ = 0;
  mutable uint64_t orderStampSeen_ = 0;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool hasSelection_ = false;
  SelectionState state_ = SelectionState::Normal;
  bool applied_ = false;
  Ref<Graphic> tinted_;  // the graphic the current state was applied to
};

ZELV_ENUM_NAMES(Selectable::Transition, {{"None", Selectable::Transition::None}, {"ColorTint", Selectable::Transition::ColorTint}})

}  // namespace zelv
