// Switching between the menu and the maps, headless, as the menu's buttons do it:
// MapLoad: one map (by its build index) loaded to its first frame, from the menu.
// MapUnload: back from a map to the menu's first frame.
// The main() after the benchmarks: twenty menu-to-map switches in a row over every
// map, the memory in use and the peak after each; the peak must stay within 10% of the
// peak after the first round of the maps (a switch must not grow memory).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "game/GameStart.h"

namespace zelv {
namespace {

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// A scene loaded the way the scene flow loads it: asynchronously, inside a frame.
void LoadAndRunFirstFrame(World& world, int buildIndex) {
  auto op = SceneManager::LoadSceneAsync(buildIndex);
  while (!op->isDone) world.RunFrame(1.0f / 60);
  world.RunFrame(1.0f / 60);  // the new scene's first frame
}

// Times the switch between the menu and one map (FirstMap or CityMap by the argument):
// toMap loads the map from the menu, otherwise it leaves the map for the menu.
void TimeSwitch(benchmark::State& state, bool toMap) {
  World world;
  GameStartOptions start;
  GameStart::Prepare(start);
  std::string error;
  if (!GameStart::OpenScene(start, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const char* map = state.range(0) == 0 ? "FirstMap" : "CityMap";
  const int index = SceneManager::GetBuildIndex(map);
  const int from = toMap ? 0 : index;
  const int to = toMap ? index : 0;
  for (auto _ : state) {
    state.PauseTiming();
    LoadAndRunFirstFrame(world, from);
    state.ResumeTiming();
    LoadAndRunFirstFrame(world, to);
  }
  state.SetLabel(map);
}

void BM_MapLoad(benchmark::State& state) { TimeSwitch(state, true); }
BENCHMARK(BM_MapLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// MapUnload: leaving a map for the menu, its teardown included (every object of the
// map destroyed), to the menu's first frame.
void BM_MapUnload(benchmark::State& state) { TimeSwitch(state, false); }
BENCHMARK(BM_MapUnload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Twenty switches from the menu to a map (each map in turn) and back; a few seconds
// of each map. The peak is the process's high-water mark, so it rises with the first
// visit of a bigger map; what a switch must not do is grow it after every map has been
// loaded once. Returns 1 when the peak after the last switch is more than 10% above the
// peak after the first round of the maps (the growth over the first switch alone, which
// includes the bigger maps' own size, is printed beside it).
int SwitchTwentyTimes() {
  World world;
  GameStartOptions start;
  GameStart::Prepare(start);
  std::string error;
  if (!GameStart::OpenScene(start, &error)) {
    std::fprintf(stderr, "bench_scene_switch: %s\n", error.c_str());
    return 2;
  }
  const std::vector<std::string> maps = {"FirstMap", "CityMap", "WinterMap"};
  double firstPeak = 0;
  double roundPeak = 0;
  std::printf("switch  map        load ms  in use MiB  peak MiB\n");
  for (int i = 1; i <= 20; ++i) {
    const std::string& map = maps[(i - 1) % maps.size()];
    const auto t0 = std::chrono::steady_clock::now();
    LoadAndRunFirstFrame(world, SceneManager::GetBuildIndex(map));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (int f = 0; f < 180; ++f) world.RunFrame(1.0f / 60);
    LoadAndRunFirstFrame(world, 0);
    for (int f = 0; f < 30; ++f) world.RunFrame(1.0f / 60);
    const double peak = PeakMiB();
    if (i == 1) firstPeak = peak;
    if (i == static_cast<int>(maps.size())) roundPeak = peak;
    std::printf("%6d  %-9s  %7.1f  %10.1f  %8.1f\n", i, map.c_str(), ms, ResidentMiB(), peak);
  }
  const double overFirst = (PeakMiB() - firstPeak) / firstPeak * 100.0;
  const double growth = (PeakMiB() - roundPeak) / roundPeak * 100.0;
  std::printf("peak memory after 20 switches: %.1f%% above the first switch's, %.1f%% above the first "
              "round's (limit 10%%)\n", overFirst, growth);
  return growth <= 10.0 ? 0 : 1;
}

}  // namespace
}  // namespace zelv

int main(int argc, char** argv) {
  zelv::AudioSystem::SetDefaultBackend(zelv::AudioBackendKind::Null);  // headless: no sound
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return zelv::SwitchTwentyTimes();
}
