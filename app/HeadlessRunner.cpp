/*
 * Drives two kinds of run without a window: one steps a scene at a fixed frame length and prints a
 * summary, the other checks the maps of the build list and counts the findings. Both choose the
 * null audio backend, create a World and call StartProcess before they load anything. Unless they
 * stop early with an error status, they end through FinishProcess, which can turn a 0 into 6.
 */
#include "app/HeadlessRunner.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

#include "app/FrameTimeLog.h"
#include "app/InputScript.h"
#include "app/Startup.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Screen.h"
#include "game/GameStart.h"
#include "game/track/MapValidator.h"

namespace zelv {

int RunHeadless(const RunOptions& o) {
  AudioSystem::SetDefaultBackend(AudioBackendKind::Null);  // a headless run makes no sound
  World world;
  // Before anything reads a store: its messages go to Zelv.log too.
  const StartupState startup = StartProcess(o);
  // No window, but the game still sees a screen of the size asked for.
  Screen::SetSize(o.width, o.height);
  InputScript script;
  double loadMs = 0;
  // Taken before StartGame, so the processor time printed at the end covers the load and the first
  // frame together, like the wall-clock sum beside it.
  const std::clock_t loadCpuStart = std::clock();
  if (int status = StartGame(o, script, &loadMs)) return status;
  using Clock = std::chrono::steady_clock;
  double firstFrameMs = 0, firstFrameCpuMs = 0;
  // --frames wins over --seconds, and with neither the run lasts 10 seconds of game time. Adding
  // 0.5 rounds to the nearest frame: 10 s at the float 1/60 divides to just under 600, which
  // truncation alone would make 599.
  int frames = o.frames >= 0 ? o.frames : static_cast<int>((o.seconds >= 0 ? o.seconds : 10.0) / o.frameTime + 0.5);
  int ran = 0;
  FrameTimeLog frameLog(o.frameTimes);
  for (; ran < frames && !Application::quitRequested(); ++ran) {
    // Script frames count from 1, ran from 0. The input has to be queued before RunFrame for this
    // frame to see it.
    script.Apply(ran + 1);
    const auto t0 = Clock::now();
    world.RunFrame(o.frameTime);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (ran == 0) {
      firstFrameMs = ms;
      firstFrameCpuMs = 1000.0 * static_cast<double>(std::clock() - loadCpuStart) / CLOCKS_PER_SEC;
    }
    frameLog.Add(ran + 1, ms);
  }
  Debug::FlushPending();
  frameLog.Write();
  std::printf("zelv: %s\n", GameStart::Summary(world, ran).c_str());
  if (o.stats) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("zelv: scene loaded in %.1f ms, its first frame run in %.1f ms: %.1f ms to the first frame "
                "(%.1f ms of processor time)\n", loadMs,
                firstFrameMs, loadMs + firstFrameMs, firstFrameCpuMs);
    std::printf("zelv: peak memory %.1f MiB\n", static_cast<double>(u.ru_maxrss) / 1024.0);
  }
  // An exception outranks the exit code of a requested quit.
  if (GameStart::Exceptions(world) > 0) return 3;
  return FinishProcess(startup, Application::quitRequested() ? Application::exitCode() : 0);
}

int RunValidateMaps(const RunOptions& o) {
  AudioSystem::SetDefaultBackend(AudioBackendKind::Null);
  World world;
  const StartupState startup = StartProcess(o);
  GameStartOptions start;
  GameStart::Prepare(start);
  std::string error;
  if (!SceneFile::LoadBuildList(start.buildList, &error)) {
    std::fprintf(stderr, "zelv: %s\n", error.c_str());
    return 2;
  }
  int maps = 0, total = 0;
  for (const MapValidator::MapReport& r : MapValidator::CheckBuildList()) {
    ++maps;
    total += static_cast<int>(r.findings.size());
    std::printf("zelv: map %s: %zu finding%s\n", r.scene.c_str(), r.findings.size(), r.findings.size() == 1 ? "" : "s");
    for (const std::string& f : r.findings) std::printf("  %s\n", f.c_str());
  }
  std::printf("zelv: %d maps checked, %d findings\n", maps, total);
  Debug::FlushPending();
  return FinishProcess(startup, total == 0 ? 0 : 1);
}

}  // namespace zelv
