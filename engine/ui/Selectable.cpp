/*
 * Reduces a control's flags for interaction, pointer and focus to one state and fades the target
 * graphic to that state's colour. The event handlers only set a flag and call
 * EvaluateAndTransition, which skips the work if nothing changed; LateUpdate calls it too. Focus
 * belongs to the EventSystem: Select asks for it, and hasSelection_ follows from OnSelect and
 * OnDeselect.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace zelv {

// The name interactable is bound to the member itself, so a value written this way bypasses
// SetInteractable and shows at the next evaluation.
void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  t.Field("transition", &Selectable::transition)
      .Field("colors", &Selectable::colors)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("interactable", &Selectable::interactable_);
  t.Method("Select", &Selectable::Select).Method("SetInteractable", &Selectable::SetInteractable);
}

void Selectable::Awake() {
  if (!targetGraphic.get()) targetGraphic = GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  if (!on && hasSelection_ && World::Exists()) {
    auto& es = EventSystem::current();
    // Focus is given up only if this object still holds it, so another control's focus is left
    // alone.
    if (es.currentSelectedGameObject() == gameObject()) es.SetSelectedGameObject(nullptr);
  }
  EvaluateAndTransition(false);
}

bool Selectable::IsInteractable() const {
  if (!interactable_) return false;
  // Asked for every control every frame: the walk up the groups is done again only
  // after a group or the hierarchy changed.
  if (groupStampSeen_ != CanvasGroup::changeStamp() || orderStampSeen_ != Transform::orderStamp()) {
    groupsAllow_ = CanvasGroup::AllowsInteraction(gameObject());
    groupStampSeen_ = CanvasGroup::changeStamp();
    orderStampSeen_ = Transform::orderStamp();
  }
  return groupsAllow_;
}

void Selectable::Select() {
  if (!IsActive() || !IsInteractable()) return;
  auto& es = EventSystem::current();
  // Keeps a call made during a selection change from starting another one.
  if (es.alreadySelecting()) return;
  es.SetSelectedGameObject(gameObject());
}

// The order is the priority. A pressed control whose pointer slides off is no longer Pressed but
// shows Selected if it has focus, and hovering over a focused control leaves it Selected rather
// than Highlighted.
Selectable::SelectionState Selectable::Evaluate() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
  SelectionState s = Evaluate();
  // A target graphic set after the control was enabled takes the state at once.
  if (targetGraphic.get() != tinted_.get()) instant = true;
  // applied_ lets the very first evaluation through, even if it gives the initial Normal.
  if (applied_ && s == state_ && !instant) return;
  state_ = s;
  applied_ = true;
  tinted_ = targetGraphic.get();
  // An inactive control only records its state; OnEnable applies the colour later.
  if (isActiveAndEnabled() || instant) DoStateTransition(s, instant);
}

void Selectable::DoStateTransition(SelectionState s, bool instant) {
  if (transition != Transition::ColorTint) return;
  Graphic* g = targetGraphic.get();
  if (!g) return;
  Color c = colors.normalColor;
  switch (s) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
  }
  // The multiplier scales alpha as well: an alpha of 0.25 with a multiplier of 2 becomes 0.5.
  c = Color(c.r * colors.colorMultiplier, c.g * colors.colorMultiplier, c.b * colors.colorMultiplier,
            c.a * colors.colorMultiplier);
  g->CrossFadeColor(c, instant ? 0.0f : colors.fadeDuration, true, true);
}

void Selectable::OnEnable() {
  // A group switched while its branch was inactive tells nobody: ask again.
  groupStampSeen_ = 0;
  EvaluateAndTransition(true);
}

// Clears the pointer flags, so a control disabled while pressed does not come back pressed. The
// tint is reset last, to override any fade that giving up focus may have started.
void Selectable::OnDisable() {
  pointerInside_ = pointerDown_ = false;
  if (hasSelection_ && World::Exists()) {
    // The service is looked up and tested for null here, because disabling can happen when there
    // is no event system.
    if (auto* es = World::Get().FindService<EventSystem>(); es && es->currentSelectedGameObject() == gameObject()) {
      es->SetSelectedGameObject(nullptr);
    }
  }
  hasSelection_ = false;
  state_ = SelectionState::Normal;
  DoStateTransition(SelectionState::Normal, true);
}

// Canvas groups and hierarchy changes do not announce themselves: look once a frame.
void Selectable::LateUpdate() { EvaluateAndTransition(false); }

// The press is recorded even when the control is not interactable; Evaluate puts Disabled first,
// so it does not show until interaction is allowed.
void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  if (IsInteractable()) Select();
  pointerDown_ = true;
  EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  pointerDown_ = false;
  EvaluateAndTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  EvaluateAndTransition(false);
}

// pointerDown_ is kept, so coming back with the button still held shows Pressed again.
void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  EvaluateAndTransition(false);
}

// Sets the flag here rather than in Select, so focus given by other code counts too.
void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  EvaluateAndTransition(false);
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  EvaluateAndTransition(false);
}

void ColorBlock::Reflect(TypeBuilder<ColorBlock>& t) {
  t.Field("normalColor", &ColorBlock::normalColor)
      .Field("highlightedColor", &ColorBlock::highlightedColor)
      .Field("pressedColor", &ColorBlock::pressedColor)
      .Field("selectedColor", &ColorBlock::selectedColor)
      .Field("disabledColor", &ColorBlock::disabledColor)
      .Field("colorMultiplier", &ColorBlock::colorMultiplier)
      .Field("fadeDuration", &ColorBlock::fadeDuration);
}

}  // namespace zelv
