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
//   "SteerSpeed", "DisableVegetation" (3 written when absent),
//   "Volume_" + name (floats), "language" (text), "vSync", "aliasing",
//   "texRes", "shadowQuality" and "shadowRes" (texts), "aniso" (read default
//   16), "Resolution", "OriginalWidth", "OriginalHeight", "ChangelogReaded",
//   "AndroidPermissionsGranted", and the flags of the settings toggle list
//   "EnableFPS", "Markers", "Mirrors", "SmoothMove", "UseJoy",
//   "AutoBotSwitch", "ApplyRandomRepaints", "DisableTrollCollisions"; "StopHint"
//   (1 once the player has been served at a stop: the first-approach hint is done).
#include <string>
#include <string_view>

#include "game/storage/PrefsMap.h"

namespace zelv {

class FilePrefs {
 public:
  FilePrefs() = delete;

  static bool HasKey(std::string_view key);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetFloat(std::string_view key, float value);
  // Absent key: nothing happens and nothing is written.
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Saves also when no key matched; an empty substring removes every key.
  static void DeleteKeysBySubstring(std::string_view substring);

  // The absolute path of the settings file (initialises the store).
  static const std::string& FilePath();
  // Forgets everything loaded, so that the next use loads the file again
  // from the persistent data folder as it is then.
  static void ResetForTests();

 private:
  static void EnsureLoaded();
  static void LoadConfig();
  static void Load();
  static void Save();

  static inline std::string filePath;
  static inline PrefsMap prefs;
  static inline bool loaded = false;
};

}  // namespace zelv
