// Whole frames of the first map as the game runs it (its fleet, track, interface),
// on the null device: the frame time, the render system's share, and the heap
// allocations a steady frame makes (counted by this program's own operator new); and
// the draw calls of the first map's view with twenty more cars standing in it (four of
// each model, on the grass beside the track ahead), scenery included.
//
//   allocs_per_frame: calls of operator new in one frame, after a minute of play.
//   drawCalls: every draw of the frame (scene, shadow map, sky, interface).
//   canvas_us: the interface's share of the frame (bringing the canvases up to date
//     and turning them into triangles); graphics_rebuilt: graphics meshed again in a
//     frame (0 on a steady screen), of graphics_drawn in the drawing order.
//   BM_FirstMapFrameSpeedShown: the same with the speed readout showing a new value
//     each frame (only that label is made again); BM_FirstMapFrameCanvasFromScratch:
//     every canvas laid out and meshed each frame, the cost before canvases kept work.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

#include <cstdio>
#include <map>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/CanvasDrawer.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/GameStart.h"
#include "game/vehicle/InMapSpeedometers.h"

namespace {
std::atomic<uint64_t> g_allocations{0};
}  // namespace

// These replace the library's own: g++ cannot see that new and delete here match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t align = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace zelv {
namespace {

// speedShown: the speed readout shows a new value each frame; fromScratch: every canvas
// is laid out and every graphic meshed again each frame, as before canvases kept their
// work (the peer of the steady frame).
void FirstMapFrame(benchmark::State& state, bool speedShown, bool fromScratch = false) {
  World world;
  Screen::SetSize(1280, 720);
  std::string error;
  if (!GameStart::Run(GameStartOptions::ForScene("FirstMap"), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  RenderSystem& rs = world.Service<RenderSystem>();
  // A minute of play: everything started, the first stops served, caches warm.
  world.RunFrames(60 * 60, 1.0f / 60);
  Text* speed = nullptr;
  if (speedShown) {
    for (InMapSpeedometers* gauges : world.FindObjectsOfType<InMapSpeedometers>()) {
      for (const SpeedometerProperties& p : gauges->properties) {
        if (p.label && p.label->isActiveAndEnabled()) speed = p.label.get();
      }
    }
    if (!speed) {
      state.SkipWithError("no speed readout on screen");
      return;
    }
  }
  using Clock = std::chrono::steady_clock;
  uint64_t allocations = 0;
  double renderSeconds = 0, canvasSeconds = 0;
  double rebuilt = 0, drawn = 0;
  int value = 0;
  const std::string numbers[2] = {"41 км/ч", "42 км/ч"};
  std::vector<Graphic*> graphics = world.FindObjectsOfType<Graphic>(true);
  for (auto _ : state) {
    if (speed) speed->SetText(numbers[value++ & 1]);
    if (fromScratch) {
      for (Graphic* g : graphics) g->SetVerticesDirty();
      CanvasUpdateRegistry::MarkAll();
    }
    const uint64_t before = g_allocations.load(std::memory_order_relaxed);
    world.RunFrame(1.0f / 60);
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
    state.PauseTiming();
    const CanvasDrawStats ui = CanvasDrawer::lastStats();
    canvasSeconds += ui.seconds;
    rebuilt += ui.rebuilt;
    drawn += ui.graphics;
    auto t0 = Clock::now();
    rs.Render();  // the render step alone, once more
    renderSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
  state.counters["render_ms"] = renderSeconds / n * 1e3;
  state.counters["canvas_us"] = canvasSeconds / n * 1e6;
  state.counters["graphics_rebuilt"] = rebuilt / n;
  state.counters["graphics_drawn"] = drawn / n;
  state.counters["drawCalls"] = rs.stats().drawCalls;
  state.counters["renderers"] = static_cast<double>(rs.renderers().size());
}

void BM_FirstMapFrame(benchmark::State& state) { FirstMapFrame(state, false); }
void BM_FirstMapFrameSpeedShown(benchmark::State& state) { FirstMapFrame(state, true); }
void BM_FirstMapFrameCanvasFromScratch(benchmark::State& state) { FirstMapFrame(state, false, true); }
BENCHMARK(BM_FirstMapFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstMapFrameSpeedShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstMapFrameCanvasFromScratch)->Unit(benchmark::kMillisecond);

// Draws nothing; keeps the scene draws of the last frame, for the breakdown.
class KeepingDevice : public RenderDevice {
 public:
  struct Draw {
    std::string mesh, material;
    size_t instances;
    bool transparent;
  };
  std::vector<Draw> draws;
  DeviceCaps caps() const override { return DeviceCaps{}; }
  void BeginFrame(const FrameSetup&) override { draws.clear(); }
  void RenderView(const ViewSetup& v) override {
    auto keep = [this](const std::vector<DrawGroup>& groups, bool transparent) {
      for (const DrawGroup& g : groups) {
        draws.push_back({g.mesh ? g.mesh->name : "(lines)", g.material ? g.material->name : "", g.instances.size(),
                         transparent});
      }
    };
    keep(v.opaque, false);
    keep(v.transparent, true);
  }
  void DrawOverlay(const OverlayBatch&) override {}
  void EndFrame() override {}
  bool ReadScreen(Texture&) override { return false; }
  bool ReadRenderTexture(RenderTexture&) override { return false; }
};

void BM_CarsInView(benchmark::State& state) {
  World world;
  Screen::SetSize(1280, 720);
  auto keeping = std::make_unique<KeepingDevice>();
  KeepingDevice* device = keeping.get();
  world.Service<RenderSystem>().SetDevice(std::move(keeping));
  std::string error;
  GameStartOptions options = GameStartOptions::ForScene("FirstMap");
  options.qualityLevel = QualitySettings::DefaultLevel();
  if (!GameStart::Run(options, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  RenderSystem& rs = world.Service<RenderSystem>();
  world.RunFrames(120, 1.0f / 60);
  const int extra = static_cast<int>(state.range(0));
  if (extra > 0) {
    Camera* cam = Camera::main();
    if (!cam) {
      state.SkipWithError("no main camera");
      return;
    }
    const Vector3 at = cam->transform()->position();
    Vector3 ahead = cam->transform()->forward();
    ahead.y = 0;
    ahead = glm::normalize(ahead);
    const Vector3 right = glm::cross(Vec3::up, ahead);
    const char* const models[] = {"T3SU", "605", "LMLVS", "MTV-82", "ZiU-9"};
    for (int i = 0; i < extra; ++i) {
      TemplateRef t = SceneFile::LoadTemplate(std::string("templates/") + models[i % 5] + ".json");
      const Vector3 p = at + ahead * (25.0f + 16.0f * static_cast<float>(i / 4)) + right * (6.0f + 5.0f * static_cast<float>(i % 4));
      Instantiate(t, Vector3(p.x, 0, p.z), Quat::LookRotation(ahead, Vec3::up));
    }
  }
  world.RunFrames(600, 1.0f / 60);  // ten seconds: parts that moved into place have settled
  double draws = 0, scene = 0, shadow = 0, overlay = 0;
  for (auto _ : state) {
    world.RunFrame(1.0f / 60);
    const RenderStats& s = rs.stats();
    draws += s.drawCalls;
    scene += s.sceneDrawCalls;
    shadow += s.shadowDrawCalls;
    overlay += s.overlayDrawCalls;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["drawCalls"] = draws / n;
  state.counters["sceneDraws"] = scene / n;
  state.counters["shadowDraws"] = shadow / n;
  state.counters["overlayDraws"] = overlay / n;
  state.counters["visible"] = rs.stats().visibleRenderers;
  if (std::getenv("ZELV_BENCH_DRAWS")) {  // the breakdown of the last frame's scene draws by material
    std::fprintf(stderr, "-- %lld iterations\n", static_cast<long long>(state.iterations()));
    std::map<std::string, std::pair<int, size_t>> byMaterial;
    for (const KeepingDevice::Draw& d : device->draws) {
      auto& e = byMaterial[(d.transparent ? "T " : "O ") + d.material + " | " + d.mesh.substr(0, 30)];
      ++e.first;
      e.second += d.instances;
    }
    for (const auto& [k, v] : byMaterial) std::fprintf(stderr, "%4d draws %5zu instances  %s\n", v.first, v.second, k.c_str());
  }
}
BENCHMARK(BM_CarsInView)->Arg(0)->Arg(20)->ArgName("cars")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelv

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  zelv::Debug::SetStderrLevel(zelv::LogType::Error);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
