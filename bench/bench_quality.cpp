// What each graphics quality level costs on this machine's graphics device: the first
// map at 1280 x 720 from the outside camera, drawn offscreen by the OpenGL device
// (Mesa's software rasteriser on machines without a GPU), whole frames (game steps,
// rendering, waiting for the device). The levels take turns, a few frames each, round
// after round, so a change in the machine's load falls on all of them alike; the
// figures are medians over every round. BM_DefaultLevelWith does the same for the
// default level with one feature changed. BM_WarmUpProbe gives what the first start's
// warm-up measured of its probe scene at each level, on the same device just before
// the map loaded, to set the probe's budget against the map's frame.
//
//   <name>_ms: the median frame of that level or variant; _cpu_ms the median processor
//   time of a frame over all the process's threads (the software rasteriser's too),
//   which a busy machine changes far less than the wall time; _draws, _triangles and
//   _cameras what a frame drew on average, _shadow_map the side of its shadow map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/OffscreenFirstMap.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "game/Game.h"
#include "game/settings/GraphicsWarmUp.h"

namespace zelv {
namespace {

std::vector<double> g_probeMs;

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bench::OffscreenFirstMap& Map() {
  static bench::OffscreenFirstMap map("zelv-bench-quality", [] {
    RegisterGame();
    g_probeMs = GraphicsWarmUp::MeasureLevels(1e9);
  });
  return map;
}

void BM_WarmUpProbe(benchmark::State& state) {
  Map();
  for (auto _ : state) {
  }
  for (size_t i = 0; i < g_probeMs.size(); ++i) {
    std::string name = QualitySettings::levels()[i].name;
    std::replace(name.begin(), name.end(), ' ', '_');
    state.counters[std::to_string(i) + "_" + name + "_ms"] = g_probeMs[i];
  }
  state.counters["picked"] = GraphicsWarmUp::PickLevel(g_probeMs);
}
BENCHMARK(BM_WarmUpProbe)->Iterations(1);

struct Setting {
  std::string name;
  std::function<void()> apply;
};

void TakeTurns(benchmark::State& state, const std::vector<Setting>& settings) {
  bench::OffscreenFirstMap& map = Map();
  if (!map.window) {
    state.SkipWithError(("no offscreen first map: " + map.error).c_str());
    return;
  }
  map.View(0);
  using Clock = std::chrono::steady_clock;
  constexpr int kRounds = 8, kSettle = 3, kMeasured = 8;
  std::vector<std::vector<double>> ms(settings.size()), cpuMs(settings.size());
  std::vector<double> draws(settings.size()), triangles(settings.size()), cameras(settings.size());
  std::vector<double> shadowMap(settings.size()), shadowDraws(settings.size()), shadowTriangles(settings.size());
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      for (size_t i = 0; i < settings.size(); ++i) {
        settings[i].apply();
        map.Frames(round == 0 ? 20 : kSettle);  // new texture sizes, a new shadow map
        for (int f = 0; f < kMeasured; ++f) {
          const auto t0 = Clock::now();
          const double c0 = ProcessCpuMs();
          map.Frame();
          ms[i].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
          cpuMs[i].push_back(ProcessCpuMs() - c0);
          const RenderStats& st = map.renderer().stats();
          draws[i] += st.drawCalls;
          triangles[i] += st.triangles;
          cameras[i] += st.cameras;
          shadowMap[i] = st.shadowMapSize;
          shadowDraws[i] += st.shadowDrawCalls;
          shadowTriangles[i] += st.shadowTriangles;
        }
      }
    }
  }
  for (size_t i = 0; i < settings.size(); ++i) {
    const double n = std::max<double>(1, static_cast<double>(ms[i].size()));
    state.counters[settings[i].name + "_ms"] = Median(ms[i]);
    state.counters[settings[i].name + "_cpu_ms"] = Median(cpuMs[i]);
    state.counters[settings[i].name + "_draws"] = draws[i] / n;
    state.counters[settings[i].name + "_triangles"] = triangles[i] / n;
    state.counters[settings[i].name + "_cameras"] = cameras[i] / n;
    state.counters[settings[i].name + "_shadow_map"] = shadowMap[i];
    state.counters[settings[i].name + "_shadow_draws"] = shadowDraws[i] / n;
    state.counters[settings[i].name + "_shadow_triangles"] = shadowTriangles[i] / n;
  }
  QualitySettings::SetQualityLevel(QualitySettings::DefaultLevel());
}

void BM_EveryLevel(benchmark::State& state) {
  std::vector<Setting> settings;
  for (int level = 0; level < static_cast<int>(QualitySettings::levels().size()); ++level) {
    std::string name = QualitySettings::levels()[static_cast<size_t>(level)].name;
    std::replace(name.begin(), name.end(), ' ', '_');
    settings.push_back({std::to_string(level) + "_" + name, [level] { QualitySettings::SetQualityLevel(level); }});
  }
  TakeTurns(state, settings);
}
BENCHMARK(BM_EveryLevel)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_DefaultLevelWith(benchmark::State& state) {
  auto level = [](std::function<void()> change) {
    return [change] {
      QualitySettings::SetQualityLevel(QualitySettings::DefaultLevel());
      change();
    };
  };
  auto force = [](int minLevel) {
    return [minLevel] {
      QualitySettings::SetAnisotropicFiltering(AnisotropicFiltering::ForceEnable);
      QualitySettings::SetGlobalAnisotropicFilteringLimits(minLevel, 16);
    };
  };
  TakeTurns(state, {
                       {"as_it_is", level([] {})},
                       {"aniso_as_textures_ask", level([] { QualitySettings::SetAnisotropicFiltering(AnisotropicFiltering::Enable); })},
                       {"aniso_2", level(force(2))},
                       {"aniso_16", level(force(16))},
                       {"soft_shadows_4_taps", level([] { QualitySettings::SetSoftShadowTaps(4); })},
                       {"hard_shadows", level([] { QualitySettings::SetShadows(ShadowQuality::HardOnly); })},
                       {"no_shadows", level([] { QualitySettings::SetShadows(ShadowQuality::Disable); })},
                       {"half_render_scale", level([] { QualitySettings::SetRenderScale(0.5f); })},
                   });
}
BENCHMARK(BM_DefaultLevelWith)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace zelv

BENCHMARK_MAIN();
