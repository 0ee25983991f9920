/*
 * Fills in the camera settings that are missing from the store and leaves stored ones alone, so a
 * later launch does not undo the player's choice.
 */
#include "game/settings/StartSettings.h"

#include "engine/core/Reflection.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

void StartSettings::Reflect(TypeBuilder<StartSettings>&) {}

void StartSettings::Awake() {
  if (!FilePrefs::HasKey("RenderDistance")) FilePrefs::SetInt("RenderDistance", kRenderDistance);
  if (!FilePrefs::HasKey("FOV")) FilePrefs::SetInt("FOV", kFov);
  if (!FilePrefs::HasKey("Sensitivity")) FilePrefs::SetInt("Sensitivity", kSensitivity);
}

}  // namespace zelv
