// Saving and loading a fleet of 100 copies of the real T3SU template running round a
// loop, coupled in trains of two, with bogies between points and a pending segment.
// SaveFleet: what the save button costs its frame: the records collected from the scene,
// the XML made and the file's writer started. SaveFleetWritten: until the result is
// shown, with the file replaced crash-safely (flushed to the disk) and the list of saves
// read again on the worker (wall time). SaveFleetDocument: the records and the XML alone. LoadFleetCheck: the
// file read, parsed and checked against the map (templates, segments, track points),
// everything a load does before it changes the scene. RestoreFleet: the load's own call
// (the old fleet removed, the first cars placed). RestoreFleetLongestFrame: the longest
// frame of the whole load.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "bench/support/TemplateFleet.h"
#include "engine/Engine.h"
#include "engine/formats/AtomicFile.h"
#include "game/camera/NoCamFixer.h"
#include "game/fleet/SaveLoadManager.h"
#include "game/fleet/SpawnerRemover.h"
#include "game/fleet/Switcher.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

namespace fs = std::filesystem;

struct FleetScene {
  World world;
  bench::TemplateFleet fleet;
  GameObject* parent = nullptr;
  SpawnerRemover* spawner = nullptr;
  SaveLoadManager* loader = nullptr;

  explicit FleetScene(int cars) : fleet(cars) {
    const fs::path data = fs::temp_directory_path() / ("zelv-bench-fleet-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    Application::SetPersistentDataPath(data.string());
    testing::MakeDrivingUI();
    parent = GameObject::Create("Switcher");
    Switcher* switcher = parent->AddComponent<Switcher>();
    for (int i = 0; i < cars; ++i) {
      Tram* t = fleet.Place(4.0f);
      GameObject* top = t->transform()->root()->gameObject();
      top->name = "T3SU (" + std::to_string(i) + ")";
      top->transform()->SetParent(parent->transform(), true);
      if (i % 2 == 1) {
        Tram* front = fleet.cars[static_cast<size_t>(i - 1)];
        front->tail = t;
        t->head = front;
        t->slave = true;
      }
    }
    switcher->UpdateTramsList();
    world.RunFrames(5, 0.02f);  // under way: the bogies stand between points
    for (Tram* t : fleet.cars) t->SetNextWaypointContainer(fleet.loop);
    GameObject* g = GameObject::Create("Fleet");
    spawner = g->AddComponent<SpawnerRemover>();
    TramProperties p;
    p.tramName = "T3SU";
    p.tramPrefab = fleet.model;
    spawner->tramProperties.push_back(p);
    loader = g->AddComponent<SaveLoadManager>();
    // As on a map: the camera fallback that a load tells about the new cars.
    NoCamFixer* fixer = GameObject::Create("NoCamFixer")->AddComponent<NoCamFixer>();
    fixer->switcher = switcher;
    loader->noCamFixer = fixer;
    loader->parentObject = parent;
    loader->spawnerRemover = spawner;
    loader->mapName = "Bench";
    loader->inputField = GameObject::CreateWith<RectTransform>("Name")->AddComponent<InputField>();
    loader->inputField->SetText("fleet");
    loader->dropdown = GameObject::CreateWith<RectTransform>("Saves")->AddComponent<Dropdown>();
  }
  ~FleetScene() {
    std::error_code ec;
    fs::remove_all(Application::persistentDataPath(), ec);
  }
  std::string SavePath() const { return loader->SaveFolder() + "/fleet.xml"; }
};

// Until the result is shown: the file written and flushed on its worker, the list read.
void WaitForSave(FleetScene& scene) {
  while (scene.loader->IsSaving()) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    scene.world.RunFrame(0.001f);
  }
}

// The scene's fleet saved, read back and checked, as the load button does before restoring.
SaveData SavedAndChecked(FleetScene& scene) {
  scene.loader->Save();
  WaitForSave(scene);
  std::string bytes;
  AtomicFile::ReadAll(scene.SavePath(), bytes);
  SaveData save;
  SaveData::Parse(bytes, save);
  scene.loader->Check(save, nullptr);
  return save;
}

void BM_SaveFleet(benchmark::State& state) {
  FleetScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    scene.loader->Save();
    state.PauseTiming();
    WaitForSave(scene);
    state.ResumeTiming();
  }
  std::error_code ec;
  state.counters["file_kB"] = static_cast<double>(fs::file_size(scene.SavePath(), ec)) / 1024.0;
}
BENCHMARK(BM_SaveFleet)->Arg(100)->ArgName("cars")->Unit(benchmark::kMillisecond);

void BM_SaveFleetWritten(benchmark::State& state) {
  FleetScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    scene.loader->Save();
    WaitForSave(scene);
  }
}
BENCHMARK(BM_SaveFleetWritten)->Arg(100)->ArgName("cars")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveFleetDocument(benchmark::State& state) {
  FleetScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string xml = scene.loader->Collect().ToXml();
    benchmark::DoNotOptimize(xml);
  }
}
BENCHMARK(BM_SaveFleetDocument)->Arg(100)->ArgName("cars")->Unit(benchmark::kMillisecond);

void BM_LoadFleetCheck(benchmark::State& state) {
  FleetScene scene(static_cast<int>(state.range(0)));
  scene.loader->Save();
  WaitForSave(scene);
  for (auto _ : state) {
    std::string bytes;
    AtomicFile::ReadAll(scene.SavePath(), bytes);
    SaveData save;
    if (!SaveData::Parse(bytes, save)) state.SkipWithError("the save does not read");
    std::string error;
    if (!scene.loader->Check(save, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(save);
  }
}
BENCHMARK(BM_LoadFleetCheck)->Arg(100)->ArgName("cars")->Unit(benchmark::kMillisecond);

void BM_RestoreFleet(benchmark::State& state) {
  FleetScene scene(static_cast<int>(state.range(0)));
  SaveData save = SavedAndChecked(scene);
  for (auto _ : state) {
    scene.loader->Restore(save);
    state.PauseTiming();
    scene.world.RunFrames(3, 0.02f);  // the removed fleet goes, couplings and the seat follow
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RestoreFleet)->Arg(100)->ArgName("cars")->Unit(benchmark::kMillisecond)->Iterations(5);

// The longest frame of a load, from the frame of the load (the old fleet removed, the
// first cars placed) to the one that seats the player, the frames' own work of a fleet of
// 100 included: the time shown is that frame's, `frames` how many the load took.
// perFrame:0 places every car in the load's frame (a hundred at once); 4 is the game's.
void BM_RestoreFleetLongestFrame(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  FleetScene scene(static_cast<int>(state.range(0)));
  if (state.range(1) > 0) scene.loader->carsPerFrame = static_cast<int>(state.range(1));
  else scene.loader->carsPerFrame = static_cast<int>(state.range(0));
  SaveData save = SavedAndChecked(scene);
  int frames = 0;
  for (auto _ : state) {
    // The load's frame: the button's work, then the rest of that frame.
    Clock::time_point t0 = Clock::now();
    scene.loader->Restore(save);
    scene.world.RunFrame(0.02f);
    double longest = std::chrono::duration<double>(Clock::now() - t0).count();
    frames = 1;
    while (scene.loader->IsRestoring() && frames < 1000) {
      t0 = Clock::now();
      scene.world.RunFrame(0.02f);
      longest = std::max(longest, std::chrono::duration<double>(Clock::now() - t0).count());
      ++frames;
    }
    state.SetIterationTime(longest);
  }
  state.counters["frames"] = frames;
}
BENCHMARK(BM_RestoreFleetLongestFrame)
    ->Args({100, 0})
    ->Args({100, 4})
    ->ArgNames({"cars", "perFrame"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace zelv

BENCHMARK_MAIN();
