#include "app/HeadlessRunner.h"

#include <cstdio>

#include "app/InputScript.h"
#include "app/Startup.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/Random.h"
#include "engine/render/RenderAssets.h"
#include "game/Game.h"
#include "game/storage/StoreKeys.h"

namespace zelv {

int RunHeadless(const RunOptions& o) {
  AudioSystem::SetDefaultBackend(AudioBackendKind::Null);  // a headless run makes no sound
  World world;
  RegisterGame();
  // Before anything reads a store: its messages go to Zelv.log too.
  const StartupState startup = StartProcess(o);
  StoreKeys::SeedFreshInstall();
  VirtualInput::InstallDefaultBindings();
  Random::InitState(o.seed != 0 ? o.seed : std::random_device{}());
  Application::SetOpenUrlEnabled(false);
  Debug::ResetCounters();
  InputScript script;
  std::string error;
  if (!script.Parse(o.keys, &error)) {
    std::fprintf(stderr, "zelv: --keys: %s\n", error.c_str());
    return 64;
  }
  if (!SceneFile::LoadBuildList("scenes/BuildList.json")) return 2;
  int index = o.scene.empty() ? 0 : SceneManager::GetBuildIndex(o.scene);
  if (index < 0) {
    std::fprintf(stderr, "zelv: no scene \"%s\" in the build list\n", o.scene.c_str());
    return 2;
  }
  SceneManager::LoadScene(index);
  if (SceneManager::lastLoadFailed()) {
    std::fprintf(stderr, "zelv: scene \"%s\" failed to load\n", SceneManager::GetActiveScene().name.c_str());
    return 2;
  }
  int frames = o.frames >= 0 ? o.frames : static_cast<int>((o.seconds >= 0 ? o.seconds : 10.0) / o.frameTime + 0.5);
  int ran = 0;
  for (; ran < frames && !Application::quitRequested(); ++ran) {
    script.Apply(ran + 1);
    world.RunFrame(o.frameTime);
  }
  Debug::FlushPending();
  int exceptions = world.loopExceptions() + Debug::ExceptionCount();
  std::printf("zelv: scene %s: %d frames, %llu fixed steps, %zu objects, %d errors, %d exceptions\n",
              SceneManager::GetActiveScene().name.c_str(), ran,
              static_cast<unsigned long long>(Time::fixedStepCount()), world.objectCount(), Debug::ErrorCount(),
              exceptions);
  if (exceptions > 0) return 3;
  return FinishProcess(startup, Application::quitRequested() ? Application::exitCode() : 0);
}

}  // namespace zelv
