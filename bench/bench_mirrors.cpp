// What the rear-view mirrors cost: the first map drawn offscreen at 1280 x 720 by the
// OpenGL device (Mesa's software rasteriser on machines without a GPU), one whole
// frame (game steps, rendering, waiting for the device) with the "Mirrors" setting on
// and off, from the outside view and from the cab (where the mirror overlay shows
// too), and the draw calls and cameras of each; and the mirror at full cost (drawn
// every frame, with shadows, 220 m far) to show what its settings save. All in one
// process on one surface, so the figures compare.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/OffscreenFirstMap.h"
#include "game/storage/FilePrefs.h"

namespace zelv {
namespace {

struct FirstMap : bench::OffscreenFirstMap {
  FirstMap() : OffscreenFirstMap("zelv-bench-mirrors") {}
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
