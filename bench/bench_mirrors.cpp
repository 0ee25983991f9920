// What the rear-view mirrors cost: the first map drawn offscreen at 1280 x 720 by the
// OpenGL device (Mesa's software rasteriser on machines without a GPU), one whole
// frame (game steps, rendering, waiting for the device) with the "Mirrors" setting on
// and off, from the outside view and from the cab (where the mirror overlay shows
// too), and the draw calls and cameras of each; and the mirror at full cost (drawn
// every frame, with shadows, 220 m far) to show what its settings save. All in one
// process on one surface, so the figures compare.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "game/GameStart.h"
#include "game/fleet/Switcher.h"
#include "game/storage/FilePrefs.h"
#include "game/vehicle/Tram.h"

namespace zelv {
namespace {

struct FirstMap {
  std::unique_ptr<World> world;
  std::unique_ptr<Window> window;
  std::string error;

  FirstMap() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    const auto dir = std::filesystem::temp_directory_path() / ("zelv-bench-mirrors-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    Application::SetPersistentDataPath(dir.string());
    world = std::make_unique<World>();
    WindowSettings ws;
    ws.offscreen = true;
    ws.width = 1280;
    ws.height = 720;
    window = Window::Open(ws, &error);
    if (!window) return;
    std::unique_ptr<RenderDevice> device = window->CreateRenderDevice(&error);
    if (!device) {
      window.reset();
      return;
    }
    Screen::SetSize(1280, 720);
    world->Service<RenderSystem>().SetDevice(std::move(device));
    GameStartOptions options;
    options.scene = "FirstMap";
    options.seed = 7;
    if (!GameStart::Run(options, &error)) {
      window.reset();
      return;
    }
    Frames(120);  // past the fade and the first uploads
  }
  void Frame() {
    world->RunFrame(1.0f / 60.0f);
    world->Service<RenderSystem>().device().Finish();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  Tram* Player() {
    Switcher* s = FindObjectOfType<Switcher>();
    return s ? s->current() : nullptr;
  }
  // 0 the outside follow camera, 1 the cab.
  void View(int camera) {
    if (Tram* car = Player()) car->camIndex = camera;
  }
  // The player's mirror as it ships (every other frame, no shadows, 150 m), or at full
  // cost (every frame, with shadows, 220 m) for comparison.
  void MirrorCost(bool full) {
    Tram* car = Player();
    Camera* mirror = car ? car->tramMirror.mirror.get() : nullptr;
    if (!mirror) return;
    if (shipped.farClipPlane == 0) shipped = {mirror->renderInterval, mirror->renderShadows, mirror->farClipPlane};
    mirror->renderInterval = full ? 1 : shipped.renderInterval;
    mirror->renderShadows = full ? true : shipped.renderShadows;
    mirror->farClipPlane = full ? 220.0f : shipped.farClipPlane;
  }
  struct {
    int renderInterval = 1;
    bool renderShadows = true;
    float farClipPlane = 0;
  } shipped;
};

FirstMap& Map() {
  static FirstMap map;
  return map;
}

void BM_FirstMapFrame(benchmark::State& state) {
  FirstMap& map = Map();
  if (!map.window) {
    state.SkipWithError(("no offscreen first map: " + map.error).c_str());
    return;
  }
  const int view = static_cast<int>(state.range(0));
  const int mirrors = static_cast<int>(state.range(1));  // 0 off, 1 on, 2 on at full cost
  FilePrefs::SetInt("Mirrors", mirrors != 0 ? 1 : 0);
  map.View(view);
  map.MirrorCost(mirrors == 2);
  map.Frames(10);
  // Per frame on average: the mirrors draw every other frame.
  double draws = 0, scene = 0, shadow = 0, cameras = 0;
  for (auto _ : state) {
    map.Frame();
    const RenderStats& s = map.world->Service<RenderSystem>().stats();
    draws += s.drawCalls;
    scene += s.sceneDrawCalls;
    shadow += s.shadowDrawCalls;
    cameras += s.cameras;
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["drawCalls"] = draws / n;
  state.counters["sceneDraws"] = scene / n;
  state.counters["shadowDraws"] = shadow / n;
  state.counters["cameras"] = cameras / n;
  static const char* const kMirrors[] = {", mirrors off", ", mirrors on", ", mirrors at full cost"};
  state.SetLabel(std::string(view == 0 ? "outside" : "cab") + kMirrors[mirrors]);
}
BENCHMARK(BM_FirstMapFrame)
    ->ArgNames({"cab", "mirrors"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace
}  // namespace zelv

BENCHMARK_MAIN();
