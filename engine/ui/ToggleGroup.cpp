/*
 * Keeps the list of enabled member toggles and enforces the group's rule on them. A toggle
 * registers itself, asks AnyTogglesOn before turning off, and calls NotifyToggleOn after turning
 * on. Listeners run inside these calls and may change the list, so the loops that notify several
 * toggles walk a copy.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/ui/Toggle.h"

namespace zelv {

void ToggleGroup::Reflect(TypeBuilder<ToggleGroup>& t) { t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

void ToggleGroup::RegisterToggle(Toggle* t) {
  for (auto& r : toggles_) {
    if (r.get() == t) return;
  }
  toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  // Also drops references whose toggle is gone.
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return r.get() == t || !r.get(); });
}

bool ToggleGroup::AnyTogglesOn(const Toggle* except) const {
  for (auto& r : toggles_) {
    Toggle* t = r.get();
    if (t && t != except && t->isOn()) return true;
  }
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_) {
    if (Toggle* t = r.get(); t && t->isOn()) out.push_back(t);
  }
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  auto copy = toggles_;
  for (auto& r : copy) {
    Toggle* t = r.get();
    if (!t || t == on || !t->isOn()) continue;
    // Written directly, so the refusal in Toggle::Set plays no part in this change.
    t->isOn_ = false;
    t->PlayEffect(t->toggleTransition == Toggle::ToggleTransition::None);
    if (notify) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool old = allowSwitchOff;
  // While this is false, Set would refuse to turn off the last toggle that is on.
  allowSwitchOff = true;
  auto copy = toggles_;
  for (auto& r : copy) {
    if (Toggle* t = r.get()) {
      if (notify) t->SetIsOn(false); else t->SetIsOnWithoutNotify(false);
    }
  }
  allowSwitchOff = old;
}

void ToggleGroup::Start() {
  // A group that must keep one on starts with one on.
  if (allowSwitchOff || AnyTogglesOn()) return;
  for (auto& r : toggles_) {
    if (Toggle* t = r.get(); t && t->isActiveAndEnabled()) {
      // The first enabled toggle in registration order wins, and its listeners are told.
      t->SetIsOn(true);
      return;
    }
  }
}

}  // namespace zelv
