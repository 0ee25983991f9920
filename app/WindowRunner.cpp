/*
 * Runs the game with a graphics device, either in a window that follows the clock or offscreen at
 * a fixed step, and reports on the run at the end. The device is created from the window and
 * handed to the RenderSystem before StartGame loads the scene. Each pass of the loop then pumps
 * events, queues scripted input, runs one World frame, finishes and presents it, and records its
 * timings. The closing part writes the frame log and screenshot, prints the summary and picks the
 * exit status.
 */
#include "app/WindowRunner.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

#include "app/FrameTimeLog.h"
#include "app/InputScript.h"
#include "app/Startup.h"
#include "engine/Engine.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "game/GameStart.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

namespace {

using Clock = std::chrono::steady_clock;

// Takes its own copy, because sorting must not reorder the caller's samples. The empty case has to
// leave first: size() - 1 would wrap around.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Picks the nearest sample without interpolating: for 5 values and p = 0.95, 0.95 * 4 + 0.5 =
  // 4.3, so index 4, the largest.
  size_t i = static_cast<size_t>(std::clamp(p, 0.0, 1.0) * static_cast<double>(v.size() - 1) + 0.5);
  return v[i];
}

double PeakMemoryMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace

int RunWindowed(const RunOptions& o) {
  World world;
  // Before anything reads a store: its messages go to Zelv.log too.
  const StartupState startup = StartProcess(o);
  WindowSettings ws;
  ws.title = "Zelv";
  ws.width = o.width;
  ws.height = o.height;
  ws.offscreen = o.offscreen;
  // The phone's interface on request; a desktop without it falls back to OpenGL 3.3.
  ws.gles = o.gles || FilePrefs::GetInt("GLES", 0) != 0;
  std::string error;
  std::unique_ptr<Window> window = Window::Open(ws, &error);
  if (!window) {
    std::fprintf(stderr, "zelv: cannot open %s: %s\n", o.offscreen ? "an offscreen surface" : "a window", error.c_str());
    if (!o.offscreen) std::fprintf(stderr, "zelv: without a display, try --offscreen or --headless\n");
    return 4;
  }
  std::unique_ptr<RenderDevice> device = window->CreateRenderDevice(&error);
  if (!device) {
    std::fprintf(stderr, "zelv: no graphics device: %s\n", error.c_str());
    return 4;
  }
  if (ws.gles && !device->caps().gles) {
    Debug::LogWarning("OpenGL ES 3.0 was asked for but is not available here; drawing through " +
                      device->caps().version);
  }
  RenderSystem& renderer = world.Service<RenderSystem>();
  // Copied before the device is moved into the renderer, which leaves the local pointer empty; the
  // statistics at the end still need the name.
  const std::string deviceName = device->caps().name;
  SystemInfo::SetGraphicsDeviceName(deviceName);
  SystemInfo::SetGraphicsDeviceVersion(device->caps().version);
  renderer.SetDevice(std::move(device));

  InputScript script;
  double loadMs = 0;
  const std::clock_t loadCpuStart = std::clock();
  if (int status = StartGame(o, script, &loadMs)) return status;
  double firstFrameMs = 0, firstFrameCpuMs = 0;

  // Offscreen runs step a fixed frame length (repeatable pictures); a window follows
  // the clock. Either stops at --frames or --seconds of game time, or on quitting.
  const bool fixedStep = o.offscreen;
  // --frames comes first, then --seconds turned into frames, then 10 seconds for an offscreen run.
  // A window given neither keeps -1 and runs until something asks it to quit.
  int frameLimit = o.frames;
  if (frameLimit < 0 && o.seconds >= 0) frameLimit = static_cast<int>(o.seconds / o.frameTime + 0.5);
  if (frameLimit < 0 && o.offscreen) frameLimit = static_cast<int>(10.0 / o.frameTime + 0.5);
  // A window's frames vary in length, so --seconds without --frames is measured there in game
  // time. The frame limit worked out above is then not consulted.
  const double secondsLimit = (!fixedStep && o.frames < 0 && o.seconds >= 0) ? o.seconds : -1;

  std::vector<double> frameMs, drawCalls, sceneCalls, shadowCalls, overlayCalls, triangles;
  FrameTimeLog frameLog(o.frameTimes);
  int ran = 0;
  auto last = Clock::now();
  auto start = last;
  auto nextDeadline = last;
  while (!Application::quitRequested()) {
    if (!fixedStep && secondsLimit >= 0 && Time::timeAsDouble() >= secondsLimit) break;
    if ((fixedStep || secondsLimit < 0) && frameLimit >= 0 && ran >= frameLimit) break;
    window->PumpEvents();
    // The time away (Android blocks in PumpEvents meanwhile) is not one long frame.
    if (AppLifecycle::TakeReturn()) {
      // Puts the previous frame one nominal frame length in the past, so the next dt comes out
      // close to o.frameTime however long the absence was.
      last = Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(o.frameTime));
      nextDeadline = Clock::now();
    }
    script.Apply(ran + 1);
    window->ApplySettings(QualitySettings::vSyncCount());
    auto now = Clock::now();
    float dt = fixedStep ? o.frameTime : std::chrono::duration<float>(now - last).count();
    // For a window's first frame the clock would show only the short setup since last was set
    // before the loop, so it gets the nominal length.
    if (!fixedStep && ran == 0) dt = o.frameTime;
    last = now;

    auto t0 = Clock::now();
    world.RunFrame(dt);
    // Finish runs before t1, so its time counts towards the frame. Present comes after t1 and
    // stays out of the logged times, though firstFrameMs includes it.
    renderer.device().Finish();
    auto t1 = Clock::now();
    window->Present(renderer.device());
    if (ran == 0) {
      firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      firstFrameCpuMs = 1000.0 * static_cast<double>(std::clock() - loadCpuStart) / CLOCKS_PER_SEC;
    }
    ++ran;
    // ran has already been raised, so the log numbers frames from 1. It includes the first frame,
    // which the statistics below leave out.
    frameLog.Add(ran, std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (!o.recordDir.empty()) {
      char name[32];
      // Frame 1 becomes "/frame-00001.png". The padding is only a minimum: a ten-digit number
      // gives 21 characters, which still fits.
      std::snprintf(name, sizeof name, "/frame-%05d.png", ran);
      if (!renderer.SaveScreenshot(o.recordDir + name, &error)) {
        std::fprintf(stderr, "zelv: frame not recorded: %s\n", error.c_str());
        return 5;
      }
    }

    if (ran > 1) {  // the first frame uploads everything; it says little about speed
      frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      const RenderStats& s = renderer.stats();
      drawCalls.push_back(s.drawCalls);
      sceneCalls.push_back(s.sceneDrawCalls);
      shadowCalls.push_back(s.shadowDrawCalls);
      overlayCalls.push_back(s.overlayDrawCalls);
      triangles.push_back(s.triangles);
    }

    // Frame pacing for windows: vertical sync paces the swaps; otherwise the target
    // frame rate, if any, is kept by sleeping.
    if (!fixedStep && !window->vSyncActive() && Screen::targetFrameRate() > 0) {
      // The deadline moves on from the previous deadline, not from now, so small delays in waking
      // do not add up. At a target of 60 it advances about 16.67 ms a frame.
      nextDeadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / Screen::targetFrameRate()));
      auto after = Clock::now();
      if (nextDeadline > after) std::this_thread::sleep_until(nextDeadline);
      else nextDeadline = after;
    } else {
      // Kept current while no sleeping is done, so that pacing starts from a fresh deadline if
      // vertical sync or the target rate changes.
      nextDeadline = Clock::now();
    }
  }
  Debug::FlushPending();
  frameLog.Write();

  int status = 0;
  if (!o.screenshot.empty()) {
    // With --frames 0 the loop has run no frame, so one is run just for the picture; ran stays 0.
    if (ran == 0) world.RunFrame(o.frameTime);
    if (!renderer.SaveScreenshot(o.screenshot, &error)) {
      std::fprintf(stderr, "zelv: screenshot not written: %s\n", error.c_str());
      status = 5;
    }
  }
  // start was taken after the scene had loaded, so this leaves out the load but includes writing
  // the log and the screenshot.
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const int exceptions = GameStart::Exceptions(world);
  std::printf("zelv: %s\n", GameStart::Summary(world, ran).c_str());
  if (o.stats) {
    const RenderStats& s = renderer.stats();
    std::printf("zelv: %dx%d %s on %s, %.1f s of wall time\n", Screen::width(), Screen::height(),
                o.offscreen ? "offscreen" : "window", deviceName.c_str(), wall);
    std::printf("zelv: frame time median %.2f ms, 95th percentile %.2f ms, max %.2f ms\n", Percentile(frameMs, 0.5),
                Percentile(frameMs, 0.95), Percentile(frameMs, 1.0));
    std::printf("zelv: draw calls per frame median %.0f (scene %.0f, shadow map %.0f, interface %.0f), "
                "triangles %.0f, visible renderers %d, shadow map %d, multisampling %d\n",
                Percentile(drawCalls, 0.5), Percentile(sceneCalls, 0.5), Percentile(shadowCalls, 0.5),
                Percentile(overlayCalls, 0.5), Percentile(triangles, 0.5), s.visibleRenderers, s.shadowMapSize,
                s.msaaSamples);
    std::printf("zelv: scene loaded in %.1f ms, its first frame drawn in %.1f ms: %.1f ms to the first frame "
                "(%.1f ms of processor time)\n",
                loadMs, firstFrameMs, loadMs + firstFrameMs, firstFrameCpuMs);
    std::printf("zelv: peak memory %.1f MiB\n", PeakMemoryMiB());
  }
  // An exception (3) outranks a failed screenshot (5), which outranks the exit code of a requested
  // quit. The data folder's 6 appears only when all of these leave 0.
  if (exceptions > 0) return 3;
  if (status != 0) return status;
  return FinishProcess(startup, Application::quitRequested() ? Application::exitCode() : 0);
}

}  // namespace zelv
