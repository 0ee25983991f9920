/*
 * Clicks, submits and the public setters go through Set, which may be refused by the group, then
 * stores the state, has the group turn the others off, fades the check graphic and last raises the
 * event. The group turns members off by writing isOn_ directly, not through Set. Membership
 * follows enabling: OnEnable registers with the group, OnDisable and OnDestroy unregister.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Reflection.h"
#include "engine/ui/ToggleGroup.h"

namespace zelv {

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
  t.Base<Selectable>()
      .Field("toggleTransition", &Toggle::toggleTransition)
      .Field("graphic", &Toggle::graphic)
      .Field("group", &Toggle::group_)
      .Field("isOn", &Toggle::isOn_)
      .Field("onValueChanged", &Toggle::onValueChanged);
  t.Method("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_ = g;
  // A disabled toggle only remembers its group here; OnEnable registers it later.
  if (g && isActiveAndEnabled()) g->RegisterToggle(this);
  if (g && isOn_ && isActiveAndEnabled()) g->NotifyToggleOn(this, true);
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  ToggleGroup* g = group_.get();
  if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
    // A group that must keep one toggle on refuses to turn off its last one.
    if (!on && !g->allowSwitchOff && !g->AnyTogglesOn(this)) return;
  }
  isOn_ = on;
  // isOn_ is already set and the group acts before this toggle's event. With A on and B switched
  // on, A's listeners get false first, then B's get true.
  if (g && on && g->isActiveAndEnabled() && isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
  PlayEffect(toggleTransition == ToggleTransition::None);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
  Graphic* g = graphic.get();
  // Remembered even when null, so LateUpdate replays the state only after the graphic changes.
  shown_ = g;
  if (!g) return;
  g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant || !isActiveAndEnabled() ? 0.0f : 0.1f, true);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) g->RegisterToggle(this);
  PlayEffect(true);
}

void Toggle::LateUpdate() {
  Selectable::LateUpdate();
  // A check graphic set after the toggle was enabled shows the state at once.
  if (graphic.get() != shown_.get()) PlayEffect(true);
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
  Selectable::OnDisable();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData&) {
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

}  // namespace zelv
