// Game pads through SDL's game-controller interface: a virtual controller of SDL's
// own is plugged in, moved and pressed, and the events SDL makes of it go through
// GamePads into the game's virtual input, as the window's event loop hands them over.
#include "engine/platform/GamePads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace zelv {
namespace {

class GamePadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL drops a pad's events while a window of the process exists without the
    // keyboard focus, as the shared offscreen window of the render tests does when
    // every suite runs in one process: these pads drive whatever has the focus.
    const char* before = SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    backgroundHint = before ? before : "";
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::string error;
    ASSERT_TRUE(pads.Start(&error)) << error;
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    Pump();
    ASSERT_EQ(pads.openCount(), 1) << "the plugged-in pad arrives as a device-added event";
    stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (stick) SDL_JoystickClose(stick);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    Pump();
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, backgroundHint.empty() ? nullptr : backgroundHint.c_str());
  }
  // SDL's events into the pads, then a frame, so queued presses take effect.
  void Pump() {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) pads.HandleEvent(e, Input::system());
    world.RunFrame(0.02f);
  }
  void Axis(SDL_GameControllerAxis a, Sint16 v) {
    SDL_JoystickSetVirtualAxis(stick, a, v);
    Pump();
  }
  // A trigger reads 0..32767 through SDL's mapping of the stick's whole range.
  void Trigger(SDL_GameControllerAxis a, int value) { Axis(a, static_cast<Sint16>(2 * value - 32768)); }
  void Button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0);
    Pump();
  }

  World world;
  GamePads pads;
  int index = -1;
  SDL_Joystick* stick = nullptr;
  std::string backgroundHint;
};

TEST_F(GamePadsTest, TheLeftStickIsTheHandlesAxisUpForPowerWithADeadZoneAtRest) {
  struct Case {
    Sint16 raw;
    float vertical;
  } cases[] = {{-32767, 1}, {32767, -1}, {-16384, 0.5f}, {2000, 0}, {0, 0}};
  for (const Case& c : cases) {
    Axis(SDL_CONTROLLER_AXIS_LEFTY, c.raw);
    EXPECT_NEAR(VirtualInput::GetAxis("Vertical"), c.vertical, 1e-3f) << c.raw;
  }
}

TEST_F(GamePadsTest, ButtonsPressTheGamesVirtualButtonsWhileHeld) {
  struct Case {
    SDL_GameControllerButton button;
    const char* name;
  } cases[] = {{SDL_CONTROLLER_BUTTON_A, "Doors"},           {SDL_CONTROLLER_BUTTON_B, "Collector"},
               {SDL_CONTROLLER_BUTTON_X, "Avariyka"},        {SDL_CONTROLLER_BUTTON_Y, "Camera"},
               {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "LeftBlinkers"}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "RightBlinkers"},
               {SDL_CONTROLLER_BUTTON_DPAD_UP, "Bot"},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "HandleZero"},
               {SDL_CONTROLLER_BUTTON_START, "Pause"},       {SDL_CONTROLLER_BUTTON_BACK, "FreeCam"}};
  for (const Case& c : cases) {
    Button(c.button, true);
    EXPECT_TRUE(VirtualInput::GetButtonDown(c.name)) << c.name;
    Pump();
    EXPECT_TRUE(VirtualInput::GetButton(c.name)) << c.name << " held";
    EXPECT_FALSE(VirtualInput::GetButtonDown(c.name)) << c.name << " went down once";
    Button(c.button, false);
    EXPECT_TRUE(VirtualInput::GetButtonUp(c.name)) << c.name;
    EXPECT_FALSE(VirtualInput::GetButton(c.name)) << c.name;
  }
  // The horn is the right trigger: on past half way, off again only below a third.
  Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000);
  EXPECT_TRUE(VirtualInput::GetButton("Horn"));
  Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 12000);
  EXPECT_TRUE(VirtualInput::GetButton("Horn")) << "a finger resting near the middle does not chatter";
  Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 5000);
  EXPECT_FALSE(VirtualInput::GetButton("Horn"));
}

TEST_F(GamePadsTest, TheShouldersSwitchCarsAndMakeTheNextAxisOfTheJoystickMode) {
  Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  EXPECT_EQ(VirtualInput::GetAxis("Next"), 1.0f);
  EXPECT_TRUE(VirtualInput::GetButtonDown("Next"));
  Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
  EXPECT_EQ(VirtualInput::GetAxis("Next"), 0.0f) << "both held: at rest";
  Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  EXPECT_EQ(VirtualInput::GetAxis("Next"), -1.0f);
  EXPECT_TRUE(VirtualInput::GetButton("Previous"));
  Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
  EXPECT_EQ(VirtualInput::GetAxis("Next"), 0.0f);
}

TEST_F(GamePadsTest, APadPulledOutMidPressLetsGoOfEverythingItHeld) {
  Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);
  Button(SDL_CONTROLLER_BUTTON_A, true);
  Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  ASSERT_TRUE(VirtualInput::GetButton("Doors"));
  // An on-screen control holding the same button keeps it: only the pad's own let go.
  Input::system().QueueVirtualButton("Horn", true);
  SDL_JoystickClose(stick);
  stick = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  index = -1;
  Pump();
  EXPECT_EQ(pads.openCount(), 0);
  EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f) << "the handle does not run on by itself";
  EXPECT_EQ(VirtualInput::GetAxis("Next"), 0.0f);
  EXPECT_FALSE(VirtualInput::GetButton("Doors"));
  EXPECT_FALSE(VirtualInput::GetButton("Next"));
  EXPECT_TRUE(VirtualInput::GetButton("Horn"));
}

}  // namespace
}  // namespace zelv
