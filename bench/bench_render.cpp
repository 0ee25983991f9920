// The render system's own work per frame (culling, grouping identical draws, shadow
// casters, the instance lists) on the null device, for a scene of many identical
// objects (trees, poles) with a few distinct ones, and the draw calls that result;
// and for a fleet of real vehicle template copies driving round a loop, seen from the
// player's cab (FleetRenderFrame: one fixed step between frames, not timed).
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "bench/support/TemplateFleet.h"

namespace zelv {
namespace {

void BuildForest(int trees, bool shadows) {
  Screen::SetSize(1280, 720);
  GameObject* cam = GameObject::Create("Camera");
  cam->transform()->SetPosition({0, 10, -60});
  cam->transform()->LookAt(Vector3(0, 0, 0));
  cam->AddComponent<Camera>()->farClipPlane = 400;
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({50, 30, 0});
  sun->AddComponent<Light>()->shadows = shadows ? LightShadows::Soft : LightShadows::None;
  auto trunk = MeshBuilder::Cylinder(0.2f, 3, 8);
  auto crown = MeshBuilder::Sphere(1.5f, 12, 8);
  auto bark = std::make_shared<Material>();
  auto leaves = std::make_shared<Material>();
  leaves->SetColor(Color(0.2f, 0.5f, 0.2f));
  const int side = static_cast<int>(std::sqrt(static_cast<float>(trees))) + 1;
  for (int i = 0; i < trees; ++i) {
    GameObject* t = GameObject::Create("Tree");
    t->transform()->SetPosition({(i % side - side / 2) * 6.0f, 0, (i / side - side / 2) * 6.0f});
    GameObject* a = GameObject::Create("Trunk", t->transform());
    auto* ra = a->AddComponent<MeshRenderer>();
    ra->mesh = trunk;
    ra->sharedMaterial = bark;
    GameObject* b = GameObject::Create("Crown", t->transform());
    b->transform()->SetLocalPosition({0, 3, 0});
    auto* rb = b->AddComponent<MeshRenderer>();
    rb->mesh = crown;
    rb->sharedMaterial = leaves;
  }
  // A few distinct objects (vehicles, signs).
  for (int i = 0; i < 20; ++i) {
    auto* r = GameObject::Create("Distinct")->AddComponent<MeshRenderer>();
    r->mesh = MeshBuilder::Box(Vector3(1 + i * 0.1f));
    r->sharedMaterial = std::make_shared<Material>();
    r->sharedMaterial->SetColor(Color(i / 20.0f, 0.5f, 0.5f));
    r->transform()->SetPosition({i * 2.0f, 0.5f, 0});
  }
}

void BM_RenderFrame(benchmark::State& state) {
  World world;
  BuildForest(static_cast<int>(state.range(0)), state.range(1) != 0);
  RenderSystem& rs = world.Service<RenderSystem>();
  world.RunFrame(0.02f);
  for (auto _ : state) rs.Render();
  const RenderStats& s = rs.stats();
  state.counters["renderers"] = static_cast<double>(rs.renderers().size());
  state.counters["visible"] = s.visibleRenderers;
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["shadowDraws"] = s.shadowDrawCalls;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rs.renderers().size()));
}
BENCHMARK(BM_RenderFrame)->Args({500, 0})->Args({500, 1})->Args({5000, 1})->Unit(benchmark::kMicrosecond);

// The same forest seen with a short far plane: a few hundred of its thousands of trees
// in view, the rest left out (the culling's tree over groups leaves them in bulk).
void BM_RenderFrameFewInView(benchmark::State& state) {
  World world;
  BuildForest(static_cast<int>(state.range(0)), true);
  for (Camera* c : world.FindObjectsOfType<Camera>()) c->farClipPlane = 60;
  RenderSystem& rs = world.Service<RenderSystem>();
  world.RunFrame(0.02f);
  for (auto _ : state) rs.Render();
  state.counters["visible"] = rs.stats().visibleRenderers;
  state.counters["renderers"] = static_cast<double>(rs.renderers().size());
}
BENCHMARK(BM_RenderFrameFewInView)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Moving objects: every transform changes every frame, so cached bounds are recomputed.
void BM_RenderFrameMoving(benchmark::State& state) {
  World world;
  BuildForest(static_cast<int>(state.range(0)), true);
  RenderSystem& rs = world.Service<RenderSystem>();
  std::vector<Transform*> trees;
  for (GameObject* g : GameObject::FindGameObjectsWithTag("Untagged")) {
    if (g->name == "Tree") trees.push_back(g->transform());
  }
  float t = 0;
  for (auto _ : state) {
    t += 0.01f;
    for (Transform* tr : trees) tr->SetLocalEulerAngles({0, t, 0});
    rs.Render();
  }
  state.counters["drawCalls"] = rs.stats().drawCalls;
}
BENCHMARK(BM_RenderFrameMoving)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_FleetRenderFrame(benchmark::State& state) {
  World world;
  Screen::SetSize(1280, 720);
  const int cars = static_cast<int>(state.range(0));
  bench::TemplateFleet fleet(cars);
  testing::MakeDrivingUI();
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({50, 30, 0});
  sun->AddComponent<Light>()->shadows = LightShadows::Soft;
  for (int i = 0; i < cars; ++i) fleet.Place();
  RenderSystem& rs = world.Service<RenderSystem>();
  // Steady running: every car under way for a few seconds, doors and collectors still.
  world.RunFrames(300, 0.02f);
  world.SetPlayerLoop(bench::FixedStepOnly());
  for (auto _ : state) {
    state.PauseTiming();
    world.RunFrame(0.02f);
    state.ResumeTiming();
    rs.Render();
  }
  const RenderStats& s = rs.stats();
  state.counters["renderers"] = static_cast<double>(rs.renderers().size());
  state.counters["visible"] = s.visibleRenderers;
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["shadowDraws"] = s.shadowDrawCalls;
  state.counters["groups"] = static_cast<double>(rs.cullingGroupCount());
}
BENCHMARK(BM_FleetRenderFrame)->Arg(100)->Arg(1000)->ArgName("cars")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelv

BENCHMARK_MAIN();
