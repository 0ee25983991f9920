#include "app/HeadlessRunner.h"

#include <cstdio>
#include <random>

#include "app/InputScript.h"
#include "app/Startup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "game/GameStart.h"

namespace zelv {

int RunHeadless(const RunOptions& o) {
  AudioSystem::SetDefaultBackend(AudioBackendKind::Null);  // a headless run makes no sound
  World world;
  // Before anything reads a store: its messages go to Zelv.log too.
  const StartupState startup = StartProcess(o);
  InputScript script;
  std::string error;
  if (!script.Parse(o.keys, &error)) {
    std::fprintf(stderr, "zelv: --keys: %s\n", error.c_str());
    return 64;
  }
  GameStartOptions start;
  start.scene = o.scene;
  start.seed = o.seed != 0 ? o.seed : std::random_device{}();
  if (!GameStart::Run(start, &error)) {
    std::fprintf(stderr, "zelv: %s\n", error.c_str());
    return 2;
  }
  int frames = o.frames >= 0 ? o.frames : static_cast<int>((o.seconds >= 0 ? o.seconds : 10.0) / o.frameTime + 0.5);
  int ran = 0;
  for (; ran < frames && !Application::quitRequested(); ++ran) {
    script.Apply(ran + 1);
    world.RunFrame(o.frameTime);
  }
  Debug::FlushPending();
  std::printf("zelv: %s\n", GameStart::Summary(world, ran).c_str());
  if (GameStart::Exceptions(world) > 0) return 3;
  return FinishProcess(startup, Application::quitRequested() ? Application::exitCode() : 0);
}

}  // namespace zelv
