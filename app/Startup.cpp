#include "app/Startup.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "engine/formats/AtomicFile.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Screen.h"
#include "game/GameStart.h"
#include "game/storage/Logging.h"

namespace zelv {

StartupState StartProcess(const RunOptions&) {
  StartupState state;
  std::string error;
  if (!Application::PreparePersistentDataPath(&error)) {
    state.dataFolderWritable = false;
    std::fprintf(stderr, "zelv: %s; the game goes on without saving settings, statistics or the log\n",
                 error.c_str());
  }
  Logging::StartForProcess();
  return state;
}

int StartGame(const RunOptions& o, InputScript& script, double* sceneLoadMs) {
  std::string error;
  if (!script.Parse(o.keys, &error)) {
    std::fprintf(stderr, "zelv: --keys: %s\n", error.c_str());
    return 64;
  }
  GameStartOptions game;
  game.scene = o.scene;
  game.seed = o.seed != 0 ? o.seed : std::random_device{}();
  game.openUrls = !o.headless && !o.offscreen;
  if (o.quality >= 0) game.qualityLevel = o.quality;
  // A window measures its first start's graphics level; offscreen pictures stay
  // repeatable at the default level unless asked.
  game.measureGraphics = (!o.headless && !o.offscreen) || o.warmUp;
  // A density for the interface's physical sizes, as a phone would report it.
  if (o.dpi > 0) Screen::SetDpi(o.dpi);
  GameStart::Prepare(game);
  const auto loadStart = std::chrono::steady_clock::now();
  if (!GameStart::OpenScene(game, &error)) {
    std::fprintf(stderr, "zelv: %s\n", error.c_str());
    return 2;
  }
  if (sceneLoadMs) {
    *sceneLoadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();
  }
  return 0;
}

int FinishProcess(const StartupState& state, int status) {
  // The settings and statistics reach the disk before the process says it is done.
  AtomicFile::FlushPendingReplacements();
  if (status == 0 && !state.dataFolderWritable) return 6;
  return status;
}

void HandleViewFile(const RunOptions& options) {
  // The start-up scene imports it as Android's VIEW intent.
  if (!options.viewFile.empty()) Application::SetLaunchFile(options.viewFile);
}

}  // namespace zelv
