/*
 * Registers fill callbacks with the world's overlay sources and checks the batch they produce. The
 * first two tests call Build directly, so they see the fill order, the clearing between builds and
 * removal from within a fill. The last one drives whole frames through World::RunFrame with a
 * RenderSystem present, so the fill happens during rendering.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/render/OverlayBatch.h"
#include "engine/render/RenderSystem.h"

namespace zelv {
namespace {

// Adds a unit square whose left edge is at x, so vertices[0].position.x of a draw tells which
// source made it.
void AddMark(OverlayBatch& b, float x) {
  Vector2 c[4] = {{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}};
  Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // A new texture each time keeps every mark in its own draw.
  b.AddQuad(c, uv, Color::white(), std::make_shared<Texture>(1, 1));
}

TEST(OverlaySources, FillsInOrderThenRegistrationAndClearsEachBuild) {
  World world;
  auto& sources = world.Service<OverlaySources>();
  std::string calls;
  // The orders are 5, -1 and 5: the lowest runs first and the tie goes to the earlier
  // registration, which gives "bac".
  sources.Add([&](OverlayBatch& b, int, int) { calls += "a"; AddMark(b, 1); }, 5);
  sources.Add([&](OverlayBatch& b, int w, int h) {
    calls += "b";
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    AddMark(b, 2);
  }, -1);
  sources.Add([&](OverlayBatch& b, int, int) { calls += "c"; AddMark(b, 3); }, 5);
  OverlayBatch& batch = sources.Build(320, 200);
  EXPECT_EQ(calls, "bac");
  ASSERT_EQ(batch.draws().size(), 3u);
  EXPECT_EQ(batch.draws()[0].vertices[0].position.x, 2);
  EXPECT_EQ(batch.draws()[2].vertices[0].position.x, 3);
  sources.Build(320, 200);
  EXPECT_EQ(batch.draws().size(), 3u);  // cleared, not accumulated
}

TEST(OverlaySources, SourceCanRemoveItselfAndOthersWhileFilling) {
  World world;
  auto& sources = world.Service<OverlaySources>();
  int second = 0, firstCalls = 0, secondCalls = 0;
  int first = 0;
  // The callback captures first by reference, because its id is known only once Add has returned.
  first = sources.Add([&](OverlayBatch&, int, int) {
    ++firstCalls;
    sources.Remove(first);
    sources.Remove(second);
  });
  second = sources.Add([&](OverlayBatch&, int, int) { ++secondCalls; });
  sources.Build(10, 10);
  sources.Build(10, 10);
  EXPECT_EQ(firstCalls, 1);
  // Removed during the first build before its turn came, so it does not run even there.
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(sources.count(), 0u);
}

}  // namespace
}  // namespace zelv

namespace zelv {
namespace {

class LateService : public EngineService {
 public:
  int renders = 0;
  void OnRender() override { ++renders; }
};

TEST(OverlaySources, AFillMayCreateServicesWhileTheFrameRenders) {
  World world;
  world.Service<RenderSystem>();
  world.Service<OverlaySources>().Add([](OverlayBatch&, int, int) {
    // An interface layer creating its registry lazily, as it fills.
    World::Get().Service<LateService>();
  });
  world.RunFrame(0.02f);
  world.RunFrame(0.02f);
  // At least one: the test leaves open whether a service made in mid-frame also renders in that
  // frame.
  EXPECT_GE(world.Service<LateService>().renders, 1);
}

}  // namespace
}  // namespace zelv
