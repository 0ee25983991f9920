// The language table: the cost of one lookup (the debug overlay makes about twenty a
// frame), and of loading a shipped language file from the request to a usable table.
// Also a local file read through the web request facility.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/WebRequest.h"
#include "game/localization/LocalizationManager.h"

namespace zelv {
namespace {

LocalizationManager* LoadedTable(World& world, const std::string& file) {
  auto* m = LocalizationManager::Instance();
  m->LoadLocalizedText(file);
  while (m->isLoading()) {
    world.RunFrame(0.02f);
    std::this_thread::yield();
  }
  return m;
}

void BM_LookUpHit(benchmark::State& state) {
  World world;
  auto* m = LoadedTable(world, "Russian.xml");
  const std::string key = "состояниедверей";
  for (auto _ : state) benchmark::DoNotOptimize(m->GetLocalizedValue(key));
}
BENCHMARK(BM_LookUpHit);

void BM_LookUpMissing(benchmark::State& state) {
  World world;
  auto* m = LoadedTable(world, "Russian.xml");
  const std::string key = "нетакогоключа";
  for (auto _ : state) benchmark::DoNotOptimize(m->GetLocalizedValue(key));
}
BENCHMARK(BM_LookUpMissing);

// From LoadLocalizedText to isInitialized, frames run back to back (no frame pacing),
// so this is the latency of the worker read plus parsing on the main thread.
void BM_LoadLanguageFile(benchmark::State& state) {
  for (auto _ : state) {
    World world;
    auto* m = LoadedTable(world, "Russian.xml");
    if (!m->isInitialized) state.SkipWithError("the table did not load");
  }
}
BENCHMARK(BM_LoadLanguageFile)->Unit(benchmark::kMicrosecond);

void BM_ReadFileThroughWebRequest(benchmark::State& state) {
  const std::string path = Application::streamingAssetsPath() + "/Localization/Russian.xml";
  int64_t bytes = 0;
  for (auto _ : state) {
    auto op = WebRequest::Get(path)->SendWebRequest();
    op->Wait();
    bytes += static_cast<int64_t>(op->downloadedBytes);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadFileThroughWebRequest)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zelv

BENCHMARK_MAIN();
