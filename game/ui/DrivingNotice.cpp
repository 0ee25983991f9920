/*
 * Each frame the current car is reduced to a localization key, empty when there is nothing to say.
 * The label and panel are touched only when that key, or the panel's visibility, differs from what
 * is shown.
 */
#include "game/ui/DrivingNotice.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "game/fleet/Switcher.h"
#include "game/settings/ScreenText.h"
#include "game/vehicle/Controller.h"
#include "game/vehicle/PlayerControl.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void DrivingNotice::Reflect(TypeBuilder<DrivingNotice>& t) {
  t.Field("panel", &DrivingNotice::panel)
      .Field("label", &DrivingNotice::label)
      .Field("switcher", &DrivingNotice::switcher)
      .Field("reason", &DrivingNotice::reason);
}

// The first match wins, so a coupled car that the bot drives reports the bot.
std::string DrivingNotice::ReasonFor(const Tram& car) {
  if (car.AI) return "почемуавтопилот";
  if (car.slave) return "почемуприцеп";
  // Without a handle no power can be asked for, so the two checks below are skipped.
  const Controller* handle = car.playerControl.controller.get();
  // Only while the player asks for power: braking and coasting work either way.
  if (!handle || handle->value < PlayerControl::kDeadZone) return {};
  if (!car.isOn) return "почемутокоприёмник";
  const Slider* reversor = car.playerControl.reversor.get();
  if (reversor && reversor->value() == 0) return "почемуреверсор";
  return {};
}

void DrivingNotice::Awake() {
  if (!switcher) switcher = FindObjectOfType<Switcher>();
  if (panel) panel->SetActive(false);
}

void DrivingNotice::Update() {
  const Tram* car = switcher ? switcher->current() : nullptr;
  const std::string now = car ? ReasonFor(*car) : std::string();
  // The visibility test also catches a panel switched elsewhere while the key stayed the same.
  if (now == reason && (!panel || panel->activeSelf() == !now.empty())) return;
  reason = now;
  if (label && !now.empty()) {
    ScreenText::Style(label.get());
    label->SetText(ScreenText::LocalizedValue(now));
  }
  if (panel) panel->SetActive(!now.empty());
}

}  // namespace zelv
