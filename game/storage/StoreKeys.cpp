#include "game/storage/StoreKeys.h"

#include <charconv>
#include <cstring>

#include "engine/formats/FloatChars.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

namespace {

using K = StoreValueKind;

// Settings (Settings.xml). One line a key: name, form, read default, fresh-install
// value (nullptr for none), "writers; readers", and `true` for a key that is the
// name followed by another name.
constexpr StoreKey kSettings[] = {
    // Cameras.
    {"RenderDistance", K::Int, "0", "500", "StartSettings, CamSettings; CamGame (far distance, metres)"},
    {"FOV", K::Int, "0", "60", "StartSettings, CamSettings; CamGame (field of view, degrees)"},
    {"Sensitivity", K::Int, "0", "10", "StartSettings, CamSettings; CamGame (turning, value / 10)"},
    // Driving controls.
    {"SteerType", K::Int, "0", nullptr, "ControlSettings; SteerGameSettings (0 arrows, 1 wheel, 2 brake only)"},
    {"SteerAngle", K::Int, "absent: not applied", nullptr, "-; SteerGameSettings (steering wheel angle)"},
    {"SteerSpeed", K::Int, "absent: not applied", nullptr, "-; SteerGameSettings (steering wheel return speed)"},
    {"HandleSensitivity", K::Int, "100", nullptr, "ControlSettings; Controller (per cent of the handle's speed)"},
    // Sound: "Volume_" + a vehicle model (0.75 on the sound screen) or a sound group (1).
    {"Volume_", K::Float, "0", nullptr, "Volume; TramSound, TrollVolume, RollingSound, CollectorSound", true},
    {"Volume_T3SU", K::Float, "0", "0.75", "Volume; TramSound"},
    {"Volume_605", K::Float, "0", "0.75", "Volume; TramSound"},
    {"Volume_MTV-82", K::Float, "0", "0.75", "Volume; TramSound"},
    {"Volume_LMLVS", K::Float, "0", "0.75", "Volume; TramSound"},
    {"Volume_ZiU-9", K::Float, "0", "0.75", "Volume; TramSound"},
    {"Volume_Doors", K::Float, "0", "1", "Volume; TramSound, TrollVolume"},
    {"Volume_Horn", K::Float, "0", "1", "Volume; TramSound, TrollVolume"},
    {"Volume_Interface", K::Float, "0", "1", "Volume; TrollVolume"},
    {"Volume_Switch", K::Float, "0", "1", "Volume; TrollVolume"},
    {"Volume_Compressor", K::Float, "0", "1", "Volume; TrollVolume"},
    // Environment and language.
    {"DisableVegetation", K::Int, "0", "3", "VegParam; GameManager (vegetation level)"},
    {"language", K::Text, "\"\" (\"Russian\" for fonts; Russian.xml loaded)", nullptr,
     "Lang.SetLanguage; Lang, LocalizedFont, LocalizedWindow"},
    // Graphics quality screen: absent reads the engine's current value. Applied at every
    // start of the game (GameStart) and of the screen.
    {"vSync", K::Int, "engine's current", nullptr, "QualitySettingsMenu (apply); QualitySettingsMenu"},
    {"aliasing", K::Int, "engine's current", nullptr, "QualitySettingsMenu (apply); QualitySettingsMenu"},
    {"texRes", K::Int, "engine's current", nullptr, "QualitySettingsMenu (apply); QualitySettingsMenu"},
    {"shadowQuality", K::Text, "engine's current", nullptr, "QualitySettingsMenu (apply); QualitySettingsMenu"},
    {"shadowRes", K::Text, "engine's current", nullptr, "QualitySettingsMenu (apply); QualitySettingsMenu"},
    {"aniso", K::Int, "16", nullptr, "QualitySettingsMenu (apply); QualitySettingsMenu"},
    {"QualityLevel", K::Int, "absent: the engine's default level", nullptr,
     "QualitySettingsMenu (apply); QualitySettingsMenu (the preset under the detailed values)"},
    {"Resolution", K::Int, "0", nullptr, "QualitySettingsMenu; QualitySettingsMenu (index of the scale, render scale)"},
    {"OriginalWidth", K::Int, "0", nullptr, "FirstStart (every start-up); QualitySettingsMenu"},
    {"OriginalHeight", K::Int, "0", nullptr, "FirstStart (every start-up); QualitySettingsMenu"},
    // Markers of the game's own.
    {"ChangelogReaded", K::Int, "0", nullptr, "Changelog; Changelog"},
    {"AndroidPermissionsGranted", K::Flag, "0 (on when not 0)", nullptr, "-; AndroidPermissions"},
    {"RepaintsUrl", K::Text, "the built-in archive address", nullptr, "-; RepaintsManager"},
    {"GLES", K::Flag, "0 (on when not 0)", nullptr, "-; the window runner at start (OpenGL ES 3.0, not OpenGL 3.3)"},
    {"MigayshiyZeleniy", K::Flag, "0 (on when not 0)", nullptr, "-; TrafficLight (flashing green)"},
    {"StopHint", K::Flag, "0", nullptr, "StopHint (1 once served at a stop); StopHint (first-approach hint)"},
    // The settings screen's toggle list (defaults are scene data).
    {"EnableFPS", K::Flag, "0", nullptr, "OtherSettings; DebugInfo"},
    {"Markers", K::Flag, "0 (Markers: absent shows them)", nullptr, "OtherSettings; Strelka, Markers, Stop"},
    // Mirrors are on from the first drive; the toggle turns them off.
    {"Mirrors", K::Flag, "0 (on when not 0)", "1", "OtherSettings; TramMirror, MirrorsTroll, MirrorsUI"},
    {"SmoothMove", K::Flag, "0", nullptr, "OtherSettings; Bogie"},
    {"UseJoy", K::Flag, "0", nullptr, "OtherSettings; Switcher (1: the joystick axis switches cars, not the keys)"},
    {"AutoBotSwitch", K::Flag, "0", nullptr, "OtherSettings; Tram"},
    {"ApplyRandomRepaints", K::Flag, "0", nullptr, "OtherSettings; TramRepaint"},
    {"DisableTrollCollisions", K::Flag, "0", nullptr,
     "OtherSettings; OtherSettings, GameStart (layer 6, the vehicles' bodies: CollisionGuard)"},
};

// Statistics (Statistic.xml); every key is absent on a fresh install and read as 0.
constexpr StoreKey kStatistics[] = {
    {"Hour", K::Int, "0", nullptr, "GameTimeStat; GameTimeStat, Stats"},
    {"Minute", K::Int, "0", nullptr, "GameTimeStat; GameTimeStat, Stats"},
    {"Second", K::Int, "0", nullptr, "-; GameTimeStat"},
    {"Passengers", K::Int, "0", nullptr, "TramStatistic (a walker boards the player's train); Stats"},
    {"Repainted", K::Int, "0", nullptr, "RepaintPicker; Stats"},
    {"Probeg_", K::Float, "0", nullptr, "TramStatistic (+ km); Stats (per vehicle model)", true},
};

}  // namespace

std::span<const StoreKey> StoreKeys::Settings() { return kSettings; }
std::span<const StoreKey> StoreKeys::Statistics() { return kStatistics; }

const StoreKey* StoreKeys::Find(std::span<const StoreKey> list, std::string_view key) {
  const StoreKey* byPrefix = nullptr;
  for (const StoreKey& k : list) {
    if (!k.prefix && k.name == key) return &k;
    if (k.prefix && key.size() > k.name.size() && key.starts_with(k.name)) byPrefix = &k;
  }
  return byPrefix;
}

void StoreKeys::SeedFreshInstall() {
  for (const StoreKey& k : kSettings) {
    if (!k.freshInstall || FilePrefs::HasKey(k.name)) continue;
    // The list spells numbers the C way; the store writes them in the player's culture.
    const char* first = k.freshInstall;
    const char* last = first + std::strlen(first);
    if (k.kind == StoreValueKind::Float) {
      float v = 0;
      FloatChars::Parse(first, last, v);
      FilePrefs::SetFloat(k.name, v);
    } else if (k.kind == StoreValueKind::Text) {
      FilePrefs::SetString(k.name, k.freshInstall);
    } else {
      int v = 0;
      std::from_chars(first, last, v);
      FilePrefs::SetInt(k.name, v);
    }
  }
}

}  // namespace zelv
