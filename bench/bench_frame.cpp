// Whole frames of the first map as the game runs it (its fleet, track, interface),
// on the null device: the frame time, the render system's share, and the heap
// allocations a steady frame makes (counted by this program's own operator new).
//
//   allocs_per_frame: calls of operator new in one frame, after a minute of play.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "game/GameStart.h"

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

void BM_FirstMapFrame(benchmark::State& state) {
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
  using Clock = std::chrono::steady_clock;
  uint64_t allocations = 0;
  double renderSeconds = 0;
  for (auto _ : state) {
    const uint64_t before = g_allocations.load(std::memory_order_relaxed);
    world.RunFrame(1.0f / 60);
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
    state.PauseTiming();
    auto t0 = Clock::now();
    rs.Render();  // the render step alone, once more
    renderSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
  state.counters["render_ms"] = renderSeconds / n * 1e3;
  state.counters["drawCalls"] = rs.stats().drawCalls;
  state.counters["renderers"] = static_cast<double>(rs.renderers().size());
}
BENCHMARK(BM_FirstMapFrame)->Unit(benchmark::kMillisecond);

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
