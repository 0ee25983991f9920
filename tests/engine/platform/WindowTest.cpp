#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/RenderTestSupport.h"

namespace zelv {
namespace {

TEST(Window, ResolutionRequestsSetTheScreenAndPointerMapping) {
  std::string why;
  Window* w = test::OffscreenWindow(&why);
  ASSERT_NE(w, nullptr) << why;
  World world;
  world.Service<RenderSystem>().SetDevice(w->CreateRenderDevice());
  // Without a display there is no full screen; the size asked for is the picture's.
  Screen::SetResolution(320, 240, true);
  w->ApplySettings(0);
  EXPECT_EQ(Screen::width(), 320);
  EXPECT_EQ(Screen::height(), 240);
  EXPECT_FALSE(Screen::fullScreen());
  // Window points (top left origin) to screen pixels (bottom left), through the scale
  // between the 160 x 120 surface and the 320 x 240 picture.
  struct Case {
    Vector2 window, screen;
  };
  for (Case c : {Case{{0, 0}, {0, 240}}, Case{{160, 120}, {320, 0}}, Case{{40, 30}, {80, 180}}}) {
    Vector2 s = w->WindowToScreen(c.window.x, c.window.y);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3f);
  }
  world.RunFrame(0.02f);
  Texture shot(1, 1, false);
  ASSERT_TRUE(world.Service<RenderSystem>().ReadScreenPixels(shot));
  EXPECT_EQ(shot.width(), 320);
  EXPECT_EQ(shot.height(), 240);
  Screen::SetResolution(160, 120, false);
  w->ApplySettings(0);
  EXPECT_EQ(Screen::width(), 160);
}

}  // namespace
}  // namespace zelv
