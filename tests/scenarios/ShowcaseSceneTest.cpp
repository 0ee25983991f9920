// The showcase scene of the samples, headless: it loads without a complaint and
// its many identical objects (sleepers, trees, poles) draw in a few grouped calls.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "game/GameStart.h"
#include "samples/SampleScenes.h"
#include "support/LogCapture.h"

namespace zelv {
namespace {

TEST(ShowcaseScene, LoadsAndDrawsItsManyObjectsInFewCalls) {
  World world;
  zelv::testing::LogCapture log;
  Screen::SetSize(1280, 720);
  GameStart::Prepare({});
  ASSERT_TRUE(samples::OpenScene("Showcase"));
  world.RunFrames(3, 1.0f / 60);
  EXPECT_TRUE(log.Of(LogType::Error).empty()) << log.Of(LogType::Error).front();
  EXPECT_TRUE(log.Of(LogType::Exception).empty());
  const RenderStats& s = world.Service<RenderSystem>().stats();
  EXPECT_EQ(s.cameras, 2);  // the main camera and the monitor's
  EXPECT_GT(s.visibleRenderers, 300);
  EXPECT_LT(s.sceneDrawCalls, 50);
  EXPECT_GT(s.shadowDrawCalls, 0);
  EXPECT_GT(s.overlayDrawCalls, 0);  // the interface canvas
}

}  // namespace
}  // namespace zelv
