// The showcase scene from the build list, headless: it loads without a complaint and
// its many identical objects (sleepers, trees, poles) draw in a few grouped calls.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"
#include "support/LogCapture.h"

namespace zelv {
namespace {

TEST(ShowcaseScene, LoadsAndDrawsItsManyObjectsInFewCalls) {
  World world;
  zelv::testing::LogCapture log;
  Screen::SetSize(1280, 720);
  ASSERT_TRUE(SceneFile::LoadBuildList("scenes/BuildList.json"));
  SceneManager::LoadScene("Showcase");
  ASSERT_FALSE(SceneManager::lastLoadFailed());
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
