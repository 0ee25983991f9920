/*
 * Chooses a graphics level for an install with nothing stored yet and writes it to FilePrefs.
 * RunOnFirstStart is the entry: it checks the device and FirstStart, lets MeasureLevels time the
 * probe, turns the times into a level with PickLevel and hands that to StoreLevel. The chosen
 * level is stored, not applied: the engine is left at its default level until QualitySettingsMenu
 * reads the keys back.
 */
#include "game/settings/GraphicsWarmUp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/platform/Debug.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

namespace {

constexpr const char* kProbe = "templates/GraphicsProbe.json";
constexpr int kFirstSettle = 6;  // the first frames upload the probe's meshes and textures
constexpr int kSettle = 2;       // a new level: new texture sizes, a new shadow map
constexpr int kMeasured = 7;

// The keys that mark a start as not the first. StoreLevel writes the same six, and "QualityLevel"
// is left out, so that key alone does not count as a stored setting.
const char* const kKeys[] = {"vSync", "aliasing", "texRes", "shadowQuality", "shadowRes", "aniso"};

std::string Ms(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", v);
  return b;
}

}  // namespace

bool GraphicsWarmUp::FirstStart() {
  return std::none_of(std::begin(kKeys), std::end(kKeys), [](const char* k) { return FilePrefs::HasKey(k); });
}

// Changes the engine's quality level as it goes and puts the default level back at the end, so a
// caller that had set another level must set it again.
std::vector<double> GraphicsWarmUp::MeasureLevels(double stopAboveMs) {
  RenderSystem& rs = World::Get().Service<RenderSystem>();
  if (rs.device().isNull()) return {};
  std::string error;
  TemplateRef probeTemplate = SceneFile::LoadTemplate(kProbe, &error);
  GameObject* probe = probeTemplate.valid() ? SceneFile::Instantiate(probeTemplate, nullptr, &error) : nullptr;
  if (!probe) {
    Debug::LogWarning("Проверка графики не выполнена: " + error);
    return {};
  }
  const int levels = static_cast<int>(QualitySettings::levels().size());
  std::vector<double> out(static_cast<size_t>(levels), -1.0);
  using Clock = std::chrono::steady_clock;
  auto frame = [&rs] {
    const auto t0 = Clock::now();
    rs.Render();
    // Finish stays inside the timed span, so the time it takes counts towards the frame.
    rs.device().Finish();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };
  for (int level = 0; level < levels; ++level) {
    QualitySettings::SetQualityLevel(level);
    for (int i = 0; i < (level == 0 ? kFirstSettle : kSettle); ++i) frame();
    std::vector<double> ms;
    for (int i = 0; i < kMeasured; ++i) ms.push_back(frame());
    std::sort(ms.begin(), ms.end());
    // The median of seven is the fourth after sorting (7 / 2 = 3), so up to three slow frames
    // cannot raise it above the rest.
    out[static_cast<size_t>(level)] = ms[ms.size() / 2];
    if (ms[ms.size() / 2] > stopAboveMs) break;
  }
  Object::DestroyImmediate(probe);
  QualitySettings::SetQualityLevel(QualitySettings::DefaultLevel());
  return out;
}

// Times of 6, 10, 15 and -1 against a budget of 13 give level 1: the 15 ends the run. A -1 ends it
// too, since that level was not measured.
int GraphicsWarmUp::PickLevel(const std::vector<double>& msPerLevel, double budgetMs) {
  int level = 0;
  for (size_t i = 0; i < msPerLevel.size(); ++i) {
    if (msPerLevel[i] < 0 || msPerLevel[i] > budgetMs) break;
    level = static_cast<int>(i);
  }
  return level;
}

void GraphicsWarmUp::StoreLevel(int level) {
  const auto& levels = QualitySettings::levels();
  level = std::clamp(level, 0, static_cast<int>(levels.size()) - 1);
  const QualityLevel& l = levels[static_cast<size_t>(level)];
  FilePrefs::SetInt("vSync", l.vSyncCount);
  FilePrefs::SetInt("aliasing", l.antiAliasing);
  FilePrefs::SetInt("texRes", l.globalTextureMipmapLimit);
  FilePrefs::SetString("shadowQuality", QualitySettings::ShadowQualityName(l.shadows));
  FilePrefs::SetString("shadowRes", QualitySettings::ShadowResolutionName(l.shadowResolution));
  FilePrefs::SetInt("aniso", l.anisoLevel);
  FilePrefs::SetInt("QualityLevel", level);
}

int GraphicsWarmUp::RunOnFirstStart(bool measure, double budgetMs) {
  if (World::Get().Service<RenderSystem>().device().isNull() || !FirstStart()) return -1;
  int level = QualitySettings::DefaultLevel();
  std::string how = "по умолчанию";
  if (measure) {
    const std::vector<double> ms = MeasureLevels(budgetMs);
    // An empty result means that nothing could be measured; the default level and its wording then
    // stand.
    if (!ms.empty()) {
      level = PickLevel(ms, budgetMs);
      how = "по замерам кадра (не дольше " + Ms(budgetMs) + " мс):";
      for (size_t i = 0; i < ms.size() && ms[i] >= 0; ++i) {
        how += (i ? ", " : " ") + QualitySettings::levels()[i].name + " " + Ms(ms[i]) + " мс";
      }
    }
  }
  StoreLevel(level);
  Debug::Log("Первый запуск: уровень графики \"" + QualitySettings::levels()[static_cast<size_t>(level)].name +
             "\" " + how);
  return level;
}

}  // namespace zelv
