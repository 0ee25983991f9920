/*
 * Checks how queued input events become per-frame state. Tests queue key or touch events, or set
 * virtual buttons and axes, then run a frame of the World, after which the static queries show the
 * result. Press and release edges last one frame, while held state lasts until the release. Text
 * capture is different: it hides keys from the game queries as soon as it is switched on or off,
 * without a frame.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace zelv {
namespace {

class InputTest : public ::testing::Test {
 protected:
  InputSystem& in() { return Input::system(); }
  World world;
};

TEST_F(InputTest, KeyDownHeldAndUpEachLastTheirFrame) {
  in().QueueKey(KeyCode::C, true);
  world.RunFrame(0.02f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
  EXPECT_TRUE(Input::GetKey("c"));
  world.RunFrame(0.02f);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::C));
  EXPECT_TRUE(Input::GetKey(KeyCode::C));
  in().QueueKey(KeyCode::C, false);
  world.RunFrame(0.02f);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::C));
  EXPECT_FALSE(Input::GetKey(KeyCode::C));
  // A tap between two frames still counts as a press.
  in().QueueKey(KeyCode::Tab, true);
  // Both events fall into the same frame, so the down and up edges must be reported together even
  // though the key ends up released.
  in().QueueKey(KeyCode::Tab, false);
  world.RunFrame(0.02f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Tab));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Tab));
}

TEST_F(InputTest, KeyNames) {
  EXPECT_EQ(KeyCodeFromName("left shift"), KeyCode::LeftShift);
  EXPECT_EQ(KeyCodeFromName("F2"), KeyCode::F2);
  // A bare digit names the key in the top row.
  EXPECT_EQ(KeyCodeFromName("1"), KeyCode::Alpha1);
  EXPECT_EQ(KeyCodeFromName("insert"), KeyCode::Insert);
  // An unknown name gives None instead of failing.
  EXPECT_EQ(KeyCodeFromName("nope"), KeyCode::None);
}

TEST_F(InputTest, VirtualButtonsAndAxesMergeScreenAndKeys) {
  // Supplies the key bindings behind "Vertical" that the second half relies on.
  VirtualInput::InstallDefaultBindings();
  VirtualInput::SetButtonDown("Doors");
  world.RunFrame(0.02f);
  EXPECT_TRUE(VirtualInput::GetButtonDown("Doors"));
  world.RunFrame(0.02f);
  EXPECT_FALSE(VirtualInput::GetButtonDown("Doors"));
  EXPECT_TRUE(VirtualInput::GetButton("Doors"));
  VirtualInput::SetButtonUp("Doors");
  world.RunFrame(0.02f);
  EXPECT_TRUE(VirtualInput::GetButtonUp("Doors"));

  in().QueueKey(KeyCode::UpArrow, true);
  world.RunFrame(0.02f);
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 1);
  in().QueueKey(KeyCode::S, true);
  world.RunFrame(0.02f);
  // Up gives 1 and S gives -1, so holding both cancels out.
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0);
  in().QueueKey(KeyCode::UpArrow, false);
  in().QueueKey(KeyCode::S, false);
  // Both keys are released in the same frame, leaving the screen's value to show through
  // unchanged.
  VirtualInput::SetAxis("Vertical", -0.5f);
  world.RunFrame(0.02f);
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), -0.5f);
}

TEST_F(InputTest, TouchesBeginMoveAndEnd) {
  in().QueueTouch(3, {10, 10}, TouchPhase::Began);
  world.RunFrame(0.02f);
  ASSERT_EQ(Input::touchCount(), 1);
  // The argument is an index among current touches, not the finger id 3 that was queued.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  world.RunFrame(0.02f);
  // A frame without an event for the finger turns its phase to Stationary.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  in().QueueTouch(3, {15, 10}, TouchPhase::Moved);
  world.RunFrame(0.02f);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The movement since the previous position: 15 - 10.
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 5);
  in().QueueTouch(3, {15, 10}, TouchPhase::Ended);
  world.RunFrame(0.02f);
  // An ended touch stays listed for one frame so that its end can be seen, and is gone in the
  // next.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  world.RunFrame(0.02f);
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace zelv

namespace zelv {
namespace {

TEST(InputCapture, TypingIntoATextFieldDoesNotReachGameKeys) {
  World world;
  VirtualInput::InstallDefaultBindings();
  InputSystem& in = Input::system();
  in.SetTextCapture(true);
  in.QueueKey(KeyCode::W, true);
  world.RunFrame(0.02f);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0);
  EXPECT_TRUE(in.Key(KeyCode::W));  // the text field still sees it
  in.SetTextCapture(false);
  // No frame runs in between: the key was recorded as held all along, and capture only masked it
  // from the game's queries.
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 1);
}

}  // namespace
}  // namespace zelv
