/*
 * Brings the process to where a first frame can run, and sums up the run afterwards. Prepare sets
 * process-wide state and reports no failure; OpenScene comes after it, because loading a scene
 * needs the component types registered there. Its failures come back as false with a text, which
 * is dropped when the caller passes a null error.
 */
#include "game/GameStart.h"

#include <cstdio>

#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Random.h"
#include "engine/render/QualitySettings.h"
#include "game/Game.h"
#include "game/settings/GraphicsWarmUp.h"
#include "game/settings/OtherSettings.h"
#include "game/settings/QualitySettingsMenu.h"
#include "game/storage/FilePrefs.h"
#include "game/storage/StatisticSystem.h"
#include "game/storage/StoreKeys.h"

namespace zelv {

void GameStart::Prepare(const GameStartOptions& options) {
  RegisterGame();
  StoreKeys::SeedFreshInstall();
  if (!options.qualityLevel) GraphicsWarmUp::RunOnFirstStart(options.measureGraphics);
  // Runs after the warm-up so that a level stored there is already picked up, and before the run's
  // own level, which would otherwise be overridden by the stored one.
  QualitySettingsMenu::RestoreStoredSettings();
  if (options.qualityLevel) QualitySettings::SetQualityLevel(*options.qualityLevel);
  OtherSettings::ApplyCollisionRule();
  VirtualInput::InstallDefaultBindings();
  if (options.seed) Random::InitState(*options.seed);
  Application::SetOpenUrlEnabled(options.openUrls);
  Debug::ResetCounters();
  // An app in the background may be ended without another word: what a failed save
  // kept only in memory is written now. (Each map's pause menu pauses it too.)
  static const int flushOnLeaving = AppLifecycle::AddListener([](bool away) {
    // Only leaving writes; the call with false does nothing. Initializing a static adds this
    // listener, so repeated Prepare calls still leave one.
    if (!away) return;
    FilePrefs::Flush();
    StatisticSystem::Flush();
  });
  (void)flushOnLeaving;
}

bool GameStart::OpenScene(const GameStartOptions& options, std::string* error) {
  std::string why;
  if (!SceneFile::LoadBuildList(options.buildList, &why)) {
    if (error) *error = "the build list " + options.buildList + " cannot be read: " + why;
    return false;
  }
  const SceneEntry* first = SceneManager::GetBuildEntry(0);
  // With an empty list first is null, and the name then stays empty.
  const std::string name = options.scene.empty() ? (first ? first->name : std::string()) : options.scene;
  const int index = SceneManager::GetBuildIndex(name);
  if (index < 0) {
    if (error) *error = "no scene \"" + name + "\" in the build list";
    return false;
  }
  SceneManager::LoadScene(index);
  // The outcome is read from this flag right after the load, before another load can change it.
  if (SceneManager::lastLoadFailed()) {
    if (error) *error = "scene \"" + name + "\" failed to load";
    return false;
  }
  return true;
}

bool GameStart::Run(const GameStartOptions& options, std::string* error) {
  Prepare(options);
  return OpenScene(options, error);
}

// Adds the world's own count to the log's, two separate counters.
int GameStart::Exceptions(const World& world) { return world.loopExceptions() + Debug::ExceptionCount(); }

std::string GameStart::Summary(const World& world, int frames) {
  // A longer line is cut at 511 characters, so a very long scene name costs the counts at the end.
  char line[512];
  std::snprintf(line, sizeof line, "scene %s: %d frames, %llu fixed steps, %zu objects, %d errors, %d exceptions",
                SceneManager::GetActiveScene().name.c_str(), frames,
                static_cast<unsigned long long>(Time::fixedStepCount()), world.objectCount(), Debug::ErrorCount(),
                Exceptions(world));
  return line;
}

}  // namespace zelv
