/*
 * Polls the stops every frame and shows the hint while one of them waits for the car the player
 * drives. Start gathers the stops once and reads whether the hint has already served its purpose;
 * after that Update returns at once.
 */
#include "game/bots/StopHint.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/loop/Time.h"
#include "game/bots/Stop.h"
#include "game/storage/FilePrefs.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void StopHint::Reflect(TypeBuilder<StopHint>& t) { t.Field("hint", &StopHint::hint); }

void StopHint::Start() {
  for (Stop* s : FindObjectsOfType<Stop>(true)) stops_.emplace_back(s);
  done_ = FilePrefs::GetInt(kSettingsKey, 0) == 1;
  if (GameObject* h = hint.get()) h->SetActive(false);
}

void StopHint::Update() {
  GameObject* h = hint.get();
  if (!h || done_) return;
  bool waiting = false;
  for (const Ref<Stop>& ref : stops_) {
    const Stop* s = ref.get();
    const Tram* car = s ? s->tram.get() : nullptr;
    if (!car || !car->playerHere || car->AI) continue;
    if (s->waitingForPlayerDoors()) {
      waiting = true;
    } else if (s->stopAreWorking && car->animParts.doorsOpened) {
      // Served: the player knows how it goes now.
      FilePrefs::SetInt(kSettingsKey, 1);
      done_ = true;
      // Leaves the loop with the hint still to be hidden below: from the next frame on, the early
      // return would keep it on screen.
      waiting = false;
      break;
    }
  }
  // Not over the pause menu.
  if (Time::timeScale() == 0) waiting = false;
  if (h->activeSelf() != waiting) h->SetActive(waiting);
}

}  // namespace zelv
