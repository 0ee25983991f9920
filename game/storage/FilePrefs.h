#pragma once
// The player's settings: a process-wide store of string keys and values,
// loaded from Settings.xml in the persistent data folder at its first use and
// written back whole on every change. Reads never touch the file.
//
// Settings.xml: UTF-16 LE with byte-order mark, root `Settings`, one empty
// element per key with a `value` attribute. Numbers are kept as text in the
// process's culture.
//
// Keys in use (the full catalogue, with value forms and defaults):
//   "RenderDistance", "FOV", "Sensitivity" (whole numbers; 500, 60, 10 written
//   by the camera settings when absent), "SteerType", "SteerAngle",
//   "SteerSpeed", "HandleSensitivity" (per cent, read default 100),
//   "DisableVegetation" (3 written when absent),
//   "Volume_" + name (floats), "language" (text), "vSync", "aliasing",
//   "texRes", "shadowQuality" and "shadowRes" (texts), "aniso" (read default
//   16), "QualityLevel", "Resolution", "OriginalWidth", "OriginalHeight", "ChangelogReaded",
//   "AndroidPermissionsGranted", and the flags of the settings toggle list
//   "EnableFPS", "Markers", "Mirrors", "SmoothMove", "UseJoy",
//   "AutoBotSwitch", "ApplyRandomRepaints", "DisableTrollCollisions".
#include <memory>

#include "game/storage/PersistentStore.h"

namespace zelv {

class FilePrefs : public StaticStore<FilePrefs> {
 private:
  friend class StaticStore<FilePrefs>;
  static std::unique_ptr<PersistentStore> MakeStore();
};

}  // namespace zelv
