/*
 * Polls the stored setting each fixed step and calls SetActive just on markers whose own state
 * differs, so an unchanged setting toggles nothing.
 */
#include "game/track/Markers.h"

#include "engine/core/Reflection.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

void Markers::Reflect(TypeBuilder<Markers>& t) { t.Field("markers", &Markers::markers).Field("isOn", &Markers::isOn); }

void Markers::FixedUpdate() {
  if (FilePrefs::HasKey("Markers")) isOn = FilePrefs::GetInt("Markers", 0) == 1;
  for (const Ref<GameObject>& g : markers) {
    if (g && g->activeSelf() != isOn) g->SetActive(isOn);
  }
}

}  // namespace zelv
