/*
 * Fills the graphics screen's dropdowns, moves values between them, the engine's QualitySettings
 * and FilePrefs, and restores the stored ones at start-up without a screen. Start loads in a fixed
 * order: the stored level, the detailed values over it, then the render scale; BuildMenu then
 * shows what the engine holds. Choosing a preset changes the engine and the dropdowns, and
 * ApplySettings writes the result to FilePrefs. Dropdown values are indices into the lists that
 * filled them, so a list and its dropdown must change together.
 */
#include "game/settings/QualitySettingsMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Screen.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "game/settings/ScreenText.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

namespace {

constexpr int kTargetFrameRate = 60;
constexpr int kDefaultAniso = 16;
// The same steps as the `scale` member, for RestoreStoredSettings, which has no instance. The
// stored "Resolution" is an index into both, so they must stay equal: index 10 is 50 % in each.
const std::vector<int> kScale = {100, 95, 90, 85, 80, 75, 70, 65, 60, 55, 50, 45, 40, 35, 30, 25};

// The detailed values a preset sets (the engine's level otherwise stays as it is).
struct PresetRow {
  int vSync, aliasing, texRes;
  ShadowQuality shadows;
  ShadowResolution shadowRes;
};
// Indexed by the preset dropdown's value, so the rows must keep the order of the engine's level
// names. The third column is a texture reduction and falls as quality rises: row 0 has 3, row 3
// has 0.
constexpr PresetRow kPresets[] = {
    {0, 0, 3, ShadowQuality::Disable, ShadowResolution::Low},
    {0, 0, 2, ShadowQuality::HardOnly, ShadowResolution::Low},
    {0, 0, 1, ShadowQuality::All, ShadowResolution::Medium},
    {0, 0, 0, ShadowQuality::All, ShadowResolution::Medium},
    {1, 0, 0, ShadowQuality::All, ShadowResolution::High},
    {1, 0, 0, ShadowQuality::All, ShadowResolution::VeryHigh},
};

std::string Shown(const std::string& key) { return key.empty() ? "Error" : ScreenText::LocalizedValue(key); }

// A value missing from the list selects entry 0: in {0, 2, 4} the value 4 gives 2, but 8 gives 0.
int IndexOf(const std::vector<int>& list, int value) {
  auto it = std::find(list.begin(), list.end(), value);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

int IndexOf(const std::vector<std::string>& list, const std::string& value) {
  auto it = std::find(list.begin(), list.end(), value);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

// A dropdown the scene does not have counts as entry 0.
int Selected(const Dropdown* d) { return d ? d->value() : 0; }

// Clamps the index instead of failing: -1 gives the first entry, and 9 in a list of four gives the
// last. An empty list gives a static default value, so the returned reference stays valid.
template <class T>
const T& At(const std::vector<T>& list, int index) {
  static const T none{};
  if (list.empty()) return none;
  return list[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1))];
}

DeviceCaps Caps() { return World::Get().Service<RenderSystem>().device().caps(); }

}  // namespace

void QualitySettingsMenu::Reflect(TypeBuilder<QualitySettingsMenu>& t) {
  t.Field("resolutions", &QualitySettingsMenu::resolutions)
      .Field("resolutionScale", &QualitySettingsMenu::resolutionScale)
      .Field("qualityPreset", &QualitySettingsMenu::qualityPreset)
      .Field("antiAliasing", &QualitySettingsMenu::antiAliasing)
      .Field("shadowQuality", &QualitySettingsMenu::shadowQuality)
      .Field("shadowRes", &QualitySettingsMenu::shadowRes)
      .Field("textureRes", &QualitySettingsMenu::textureRes)
      .Field("anisotropic", &QualitySettingsMenu::anisotropic)
      .Field("applyButton", &QualitySettingsMenu::applyButton)
      .Field("revertButton", &QualitySettingsMenu::revertButton)
      .Field("fullscreenToggle", &QualitySettingsMenu::fullscreenToggle)
      .Field("vSyncToggle", &QualitySettingsMenu::vSyncToggle)
      .Method("ApplyPresets", &QualitySettingsMenu::ApplyPresets)
      .Method("ApplySettings", &QualitySettingsMenu::ApplySettings)
      .Method("PresetsSettings", &QualitySettingsMenu::PresetsSettings);
}

// Matches the engine's level names exactly, spaces included: "Very High" here, but "VeryHigh"
// among the shadow resolutions.
std::string QualitySettingsMenu::QualityKey(const std::string& n) {
  if (n == "Very Low") return "минимум";
  if (n == "Low") return "низко";
  if (n == "Medium") return "средне";
  if (n == "High") return "высоко";
  if (n == "Very High") return "оченьвысоко";
  if (n == "Ultra") return "максимум";
  return {};
}

// The number is a reduction, so 0 is the best texture quality and 3 the lowest.
std::string QualitySettingsMenu::TextureKey(int reduction) {
  switch (reduction) {
    case 3: return "минимум";
    case 2: return "низко";
    case 1: return "средне";
    case 0: return "высоко";
    default: return {};
  }
}

std::string QualitySettingsMenu::ShadowQualityKey(const std::string& n) {
  if (n == "HardOnly") return "низко";
  if (n == "All") return "высоко";
  if (n == "Disable") return "выкл";
  return {};
}

std::string QualitySettingsMenu::ShadowResolutionKey(const std::string& n) {
  if (n == "Low") return "низко";
  if (n == "Medium") return "средне";
  if (n == "High") return "высоко";
  if (n == "VeryHigh") return "оченьвысоко";
  return {};
}

// The height follows from the already rounded width, to keep the aspect ratio: 1366 x 768 at 25 %
// gives 341.5, rounded to the even 342, and 342 / 1.7786 = 192.3 gives a height of 192.
void QualitySettingsMenu::ScaledSize(int width, int height, int percent, int& outWidth, int& outHeight) {
  const float w = std::nearbyint(static_cast<float>(width) * static_cast<float>(percent) / 100.0f);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  outWidth = static_cast<int>(w);
  outHeight = static_cast<int>(std::nearbyint(w / aspect));
}

// Level 0 switches filtering off; from 1 up it is forced on, with the level as the first limit and
// 16 as the second.
void QualitySettingsMenu::ApplyAniso(int level) {
  if (level >= 1) {
    QualitySettings::SetAnisotropicFiltering(AnisotropicFiltering::ForceEnable);
    QualitySettings::SetGlobalAnisotropicFilteringLimits(level, 16);
  } else {
    QualitySettings::SetAnisotropicFiltering(AnisotropicFiltering::Disable);
  }
}

// Must follow SetQualityLevel, because a level brings its own render scale and would replace this
// one.
void QualitySettingsMenu::ApplyRenderScale(int percent) {
  // The screen keeps its size (a desktop window is never forced into full screen);
  // the renderer draws the 3D image at this share of it.
  QualitySettings::SetRenderScale(static_cast<float>(percent) / 100.0f);
}

// Call it after the stored quality level is set: a key that is missing falls back to the engine's
// current value, which should be that level's. `anisoLevel` is output only and receives the level
// actually applied. Nothing is written to FilePrefs here.
void QualitySettingsMenu::LoadStored(int& anisoLevel) {
  // A damaged stored name cannot be applied: it is reported and the engine's value
  // stays, rather than leave the whole screen unbuilt.
  ShadowQuality sq = QualitySettings::shadows();
  const std::string sqName = FilePrefs::GetString("shadowQuality", QualitySettings::ShadowQualityName(sq));
  if (QualitySettings::ParseShadowQuality(sqName, sq)) {
    QualitySettings::SetShadows(sq);
  } else {
    Debug::LogWarning("Настройка shadowQuality: неизвестное значение \"" + sqName + "\", оставлено текущее.");
  }
  QualitySettings::SetVSyncCount(FilePrefs::GetInt("vSync", QualitySettings::vSyncCount()));
  // The device's limits: a stored count it cannot do is applied as the nearest it can.
  const DeviceCaps caps = Caps();
  const int samples = FilePrefs::GetInt("aliasing", QualitySettings::antiAliasing());
  // With 8 stored and a device limit of 4, the engine gets 4 while the stored 8 stays as it is.
  QualitySettings::SetAntiAliasing(std::min(samples, caps.maxSamples));
  QualitySettings::SetGlobalTextureMipmapLimit(FilePrefs::GetInt("texRes", QualitySettings::globalTextureMipmapLimit()));
  ShadowResolution sr = QualitySettings::shadowResolution();
  const std::string srName = FilePrefs::GetString("shadowRes", QualitySettings::ShadowResolutionName(sr));
  if (QualitySettings::ParseShadowResolution(srName, sr)) {
    QualitySettings::SetShadowResolution(sr);
  } else {
    Debug::LogWarning("Настройка shadowRes: неизвестное значение \"" + srName + "\", оставлено текущее.");
  }
  // A device limit of 1 or less means no anisotropic filtering, so the level becomes 0. Otherwise
  // the smaller number wins: 16 stored on a device that can do 8 gives 8.
  anisoLevel = std::min(FilePrefs::GetInt("aniso", kDefaultAniso), caps.maxAnisotropy > 1 ? caps.maxAnisotropy : 0);
  ApplyAniso(anisoLevel);
}

// Takes the same steps as Start without touching any widget or member, so it can run before a
// screen exists. A change to the load order belongs in both.
void QualitySettingsMenu::RestoreStoredSettings() {
  if (FilePrefs::HasKey("QualityLevel")) QualitySettings::SetQualityLevel(FilePrefs::GetInt("QualityLevel", 3));
  int anisoLevel = kDefaultAniso;
  LoadStored(anisoLevel);
  // An index outside the table is clamped: a stored 40 becomes 15, which is 25 %.
  const int index = std::clamp(FilePrefs::GetInt("Resolution", 0), 0, static_cast<int>(kScale.size()) - 1);
  ApplyRenderScale(kScale[static_cast<size_t>(index)]);
  Screen::SetTargetFrameRate(kTargetFrameRate);
}

void QualitySettingsMenu::Start() {
  // 1. The resolution scale, from the screen size stored at start-up. A run that began
  // at a map (no start-up scene) has none stored: the screen's own size serves.
  originalWidth = FilePrefs::GetInt("OriginalWidth", 0);
  originalHeight = FilePrefs::GetInt("OriginalHeight", 0);
  if (originalWidth <= 0 || originalHeight <= 0) {
    originalWidth = Screen::width();
    originalHeight = Screen::height();
  }
  const int stored = std::clamp(FilePrefs::GetInt("Resolution", 0), 0, static_cast<int>(scale.size()) - 1);
  // Also writes the clamped index back to "Resolution" and sets resolutionIndex_, which the later
  // ApplyRenderScale calls rely on.
  UpdateResolution(stored);
  if (resolutions) resolutions->ClearOptions();
  if (Dropdown* d = resolutionScale.get()) {
    d->ClearOptions();
    std::vector<std::string> texts;
    for (int percent : scale) texts.push_back(std::to_string(percent) + "%");
    d->AddOptions(texts);
    // The value is set silently and before the listener is added, so opening the screen does not
    // run UpdateResolution a second time.
    d->SetValueWithoutNotify(stored);
    d->RefreshShownValue();
    d->onValueChanged.AddListener([this](int i) { UpdateResolution(i); });
  }
  // 2. What a phone's screen does not let the player choose is shown, not offered.
  if (fullscreenToggle) fullscreenToggle->SetInteractable(false);
  if (resolutions) resolutions->SetInteractable(false);
  if (vSyncToggle) {
    vSyncToggle->SetInteractable(false);
    vSyncToggle->SetIsOnWithoutNotify(false);
  }
  if (resolutionScale) resolutionScale->SetInteractable(true);
  // 3.
  Screen::SetTargetFrameRate(kTargetFrameRate);
  // 4.
  qualityNamesList = QualitySettings::names();
  // Spelled as the engine's own names: SelectCurrent finds the current value by comparing them,
  // and ApplySettings parses them back.
  shadowQualityList = {"Disable", "HardOnly", "All"};
  shadowResolutionList = {"Low", "Medium", "High", "VeryHigh"};
  // 5.
  if (FilePrefs::HasKey("QualityLevel")) QualitySettings::SetQualityLevel(FilePrefs::GetInt("QualityLevel", 3));
  LoadStored(aniso);
  // Applied again because SetQualityLevel above may have replaced the scale that UpdateResolution
  // set.
  ApplyRenderScale(At(scale, resolutionIndex_));
  if (fullscreenToggle) fullscreenToggle->SetIsOnWithoutNotify(Screen::fullScreen());
  // 6.
  BuildMenu();
}

// Needs the name lists and the loaded values, so it comes last in Start. It adds listeners and is
// meant to run once per screen; a second run would add them again.
void QualitySettingsMenu::BuildMenu() {
  const DeviceCaps caps = Caps();
  offeredAliasing_.clear();
  // Keeps the order of `aliasing`: with a device limit of 4 samples, {0, 2, 4, 8} becomes {0, 2,
  // 4}.
  for (int s : aliasing) {
    if (s <= caps.maxSamples) offeredAliasing_.push_back(s);
  }
  offeredAf_.clear();
  for (int a : af) {
    // 0 stays whatever the device can do, so "off" can be chosen even where there is no
    // anisotropic filtering.
    if (a == 0 || a <= caps.maxAnisotropy) offeredAf_.push_back(a);
  }
  if (Dropdown* d = qualityPreset.get()) {
    d->ClearOptions();
    std::vector<std::string> texts;
    for (const std::string& n : qualityNamesList) texts.push_back(Shown(QualityKey(n)));
    d->AddOptions(texts);
    d->onValueChanged.AddListener([this](int) { ApplyPresets(); });
  }
  if (Dropdown* d = antiAliasing.get()) {
    d->ClearOptions();
    std::vector<std::string> texts;
    for (int s : offeredAliasing_) texts.push_back(s == 0 ? ScreenText::LocalizedValue("выкл") : std::to_string(s) + "x MS");
    d->AddOptions(texts);
  }
  if (Dropdown* d = textureRes.get()) {
    d->ClearOptions();
    std::vector<std::string> texts;
    for (int r : texRes) texts.push_back(Shown(TextureKey(r)));
    d->AddOptions(texts);
  }
  if (Dropdown* d = anisotropic.get()) {
    d->ClearOptions();
    std::vector<std::string> texts;
    for (int a : offeredAf_) texts.push_back(a == 0 ? ScreenText::LocalizedValue("выкл") : std::to_string(a) + "x");
    d->AddOptions(texts);
    // Selected here from the loaded `aniso`, as SelectCurrent does not handle this dropdown.
    d->SetValueWithoutNotify(IndexOf(offeredAf_, aniso));
  }
  if (Dropdown* d = shadowQuality.get()) {
    d->ClearOptions();
    std::vector<std::string> texts;
    for (const std::string& n : shadowQualityList) texts.push_back(Shown(ShadowQualityKey(n)));
    d->AddOptions(texts);
  }
  if (Dropdown* d = shadowRes.get()) {
    d->ClearOptions();
    std::vector<std::string> texts;
    for (const std::string& n : shadowResolutionList) texts.push_back(Shown(ShadowResolutionKey(n)));
    d->AddOptions(texts);
  }
  SelectCurrent();
  // Set without notifying, because ApplyPresets is already bound: calling it would overwrite the
  // stored detailed values just loaded with the preset's.
  if (Dropdown* d = qualityPreset.get()) d->SetValueWithoutNotify(QualitySettings::GetQualityLevel());
  if (applyButton) applyButton->onClick.AddListener([this] { ApplySettings(); });
  if (revertButton) revertButton->onClick.AddListener([this] { PresetsSettings(); });
  for (Dropdown* d : {qualityPreset.get(), antiAliasing.get(), textureRes.get(), anisotropic.get(), shadowQuality.get(),
                      shadowRes.get(), resolutionScale.get()}) {
    if (d) d->RefreshShownValue();
  }
}

// Reads the engine, not FilePrefs, so it shows what is in force even when that is not stored. The
// dropdowns must have their options by now. A value that is not offered shows as the first entry.
void QualitySettingsMenu::SelectCurrent() {
  if (shadowRes) {
    shadowRes->SetValueWithoutNotify(
        IndexOf(shadowResolutionList, QualitySettings::ShadowResolutionName(QualitySettings::shadowResolution())));
  }
  if (textureRes) textureRes->SetValueWithoutNotify(IndexOf(texRes, QualitySettings::globalTextureMipmapLimit()));
  if (shadowQuality) {
    shadowQuality->SetValueWithoutNotify(IndexOf(shadowQualityList, QualitySettings::ShadowQualityName(QualitySettings::shadows())));
  }
  if (antiAliasing) antiAliasing->SetValueWithoutNotify(IndexOf(offeredAliasing_, QualitySettings::antiAliasing()));
}

// Takes effect and is stored at once, without the apply button. The computed width and height
// serve only the log; the renderer gets the percentage.
void QualitySettingsMenu::UpdateResolution(int index) {
  resolutionIndex_ = std::clamp(index, 0, static_cast<int>(scale.size()) - 1);
  const int percent = At(scale, resolutionIndex_);
  int w = 0, h = 0;
  ScaledSize(originalWidth, originalHeight, percent, w, h);
  ApplyRenderScale(percent);
  Debug::Log("Установлено разрешение экрана: " + std::to_string(w) + "x" + std::to_string(h));
  FilePrefs::SetInt("Resolution", resolutionIndex_);
}

// The engine's level goes first, since it sets values of its own; the render scale and the table's
// detailed values then go over it. Nothing is stored until ApplySettings.
void QualitySettingsMenu::ApplyPresets() {
  QualitySettings::SetQualityLevel(Selected(qualityPreset.get()), true);
  Debug::Log("Уровень качества графики: " + At(qualityNamesList, QualitySettings::GetQualityLevel()));
  // A level brings its own render scale; the player's resolution choice stays.
  ApplyRenderScale(At(scale, resolutionIndex_));
  PresetsSettings();
}

// Also the revert button's handler: it goes back to the selected preset's values, not to the
// stored ones. A level beyond the table keeps the engine's values, and only the widgets are
// updated.
void QualitySettingsMenu::PresetsSettings() {
  const int level = Selected(qualityPreset.get());
  if (level >= 0 && level < static_cast<int>(std::size(kPresets))) {
    const PresetRow& p = kPresets[level];
    QualitySettings::SetVSyncCount(p.vSync);
    QualitySettings::SetAntiAliasing(std::min(p.aliasing, Caps().maxSamples));
    QualitySettings::SetGlobalTextureMipmapLimit(p.texRes);
    QualitySettings::SetShadows(p.shadows);
    QualitySettings::SetShadowResolution(p.shadowRes);
    // Entry 0 is "off", in step with the filtering disabled below. The `aniso` member keeps its
    // old value until ApplySettings reads this dropdown.
    if (anisotropic) anisotropic->SetValueWithoutNotify(0);
    QualitySettings::SetAnisotropicFiltering(AnisotropicFiltering::Disable);
  }
  SelectCurrent();
  if (vSyncToggle) vSyncToggle->SetIsOnWithoutNotify(false);
  for (Dropdown* d : {shadowRes.get(), textureRes.get(), shadowQuality.get(), antiAliasing.get(), anisotropic.get()}) {
    if (d) d->RefreshShownValue();
  }
}

// Copies the dropdowns into the engine first, then stores the outcome. There is no dropdown for
// vSync: what is stored is the count the engine holds, from the last preset or the earlier load.
void QualitySettingsMenu::ApplySettings() {
  // Looked up in the offered list that filled the dropdown, not in `af`, so the level is one the
  // device can do.
  aniso = At(offeredAf_, Selected(anisotropic.get()));
  ApplyAniso(aniso);
  QualitySettings::SetGlobalTextureMipmapLimit(At(texRes, Selected(textureRes.get())));
  ShadowQuality sq = QualitySettings::shadows();
  // If the name does not parse, the engine keeps its shadow type, and that is what gets stored
  // below.
  if (QualitySettings::ParseShadowQuality(At(shadowQualityList, Selected(shadowQuality.get())), sq)) {
    QualitySettings::SetShadows(sq);
  }
  ShadowResolution sr = QualitySettings::shadowResolution();
  if (QualitySettings::ParseShadowResolution(At(shadowResolutionList, Selected(shadowRes.get())), sr)) {
    QualitySettings::SetShadowResolution(sr);
  }
  QualitySettings::SetAntiAliasing(At(offeredAliasing_, Selected(antiAliasing.get())));
  FilePrefs::SetInt("vSync", QualitySettings::vSyncCount());
  FilePrefs::SetInt("aliasing", At(offeredAliasing_, Selected(antiAliasing.get())));
  FilePrefs::SetInt("texRes", QualitySettings::globalTextureMipmapLimit());
  FilePrefs::SetString("shadowRes", QualitySettings::ShadowResolutionName(QualitySettings::shadowResolution()));
  FilePrefs::SetString("shadowQuality", QualitySettings::ShadowQualityName(QualitySettings::shadows()));
  FilePrefs::SetInt("aniso", aniso);
  // The preset too, so its other values (the shadow distance) come back with it.
  FilePrefs::SetInt("QualityLevel", QualitySettings::GetQualityLevel());
}

}  // namespace zelv
