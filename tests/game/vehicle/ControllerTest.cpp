/*
 * Exercises the handle without a pointer, stepping a world at 0.02 s a frame. An angle set
 * directly, the "Vertical" axis and the X key all end in the same state: currentAngle, the value
 * derived from it and the handle's rotation. The axis eases the angle a little each frame, and a
 * return started by X overrides the axis until the angle is zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

class ControllerTest : public ::testing::Test {
 protected:
  ControllerTest() {
    ui = testing::MakeDrivingUI();
    handle = ui.controller;
    Frame();
  }
  void Frame(int n = 1) { world.RunFrames(n, 0.02f); }
  float HandleZ() const { return Quat::EulerAngles(handle->handle->localRotation()).z; }
  World world;
  testing::DrivingUI ui;
  Controller* handle = nullptr;
};

TEST_F(ControllerTest, AnglesMapOntoHandleValues) {
  struct Case {
    // A range starting below zero maps to -1..1 and one starting at zero maps to 0..1, so 30 in
    // 0..60 gives 0.5. An empty range gives its low end: 0 for 10..10, -1 for -30..-30.
    float minAngle, maxAngle, angle, value, shownAngle;
  } cases[] = {
      {-90, 90, -90, -1, -90}, {-90, 90, 0, 0, 0},       {-90, 90, 90, 1, 90},   {-90, 90, 45, 0.5f, 45},
      {-90, 90, 135, 1, 90},   {-90, 90, -170, -1, -90}, {0, 60, 30, 0.5f, 30},  {0, 60, -20, 0, 0},
      {10, 10, 10, 0, 10},     {-30, -30, 50, -1, -30},
  };
  for (const Case& c : cases) {
    handle->minAngle = c.minAngle;
    handle->maxAngle = c.maxAngle;
    handle->SetHandleRotation(c.angle, true);
    EXPECT_FLOAT_EQ(handle->value, c.value) << c.minAngle << ".." << c.maxAngle << " at " << c.angle;
    EXPECT_NEAR(HandleZ(), NormalizeAngle360(c.shownAngle), 1e-3) << c.angle;
  }
  // Without `instant` the handle stays at its current angle whatever is asked.
  handle->minAngle = -90;
  handle->maxAngle = 90;
  handle->SetHandleRotation(30, true);
  handle->SetHandleRotation(80, false);
  EXPECT_FLOAT_EQ(handle->currentAngle, 30);
}

TEST_F(ControllerTest, TheVerticalAxisEasesTheHandleTowardsItsPositionBeyondADeadZone) {
  VirtualInput::SetAxis("Vertical", 0.04f);
  Frame(10);
  EXPECT_EQ(handle->currentAngle, 0.0f);
  EXPECT_EQ(handle->value, 0.0f);
  VirtualInput::SetAxis("Vertical", 1);
  Frame();
  // Each frame covers 0.02 of the remaining distance, so the first step is 1.8 degrees. After 401
  // frames about 90 * 0.98^401, or 0.03 degrees, is left, which fits the tolerance below.
  EXPECT_NEAR(handle->currentAngle, 90 * 0.02f, 1e-4);  // a frame's share of the way
  Frame(400);
  EXPECT_NEAR(handle->value, 1, 1e-3);
  VirtualInput::SetAxis("Vertical", -0.5f);
  Frame(600);
  EXPECT_NEAR(handle->currentAngle, -45, 0.05f);
  EXPECT_NEAR(handle->value, -0.5f, 1e-3);
}

TEST_F(ControllerTest, TheUpAndDownKeysMoveTheHandleThroughTheVerticalAxis) {
  VirtualInput::InstallDefaultBindings();
  Input::system().QueueKey(KeyCode::UpArrow, true);
  Frame(30);
  // With a full axis from the first frame the value would be 1 - 0.98^30, about 0.45, so this
  // bound also admits an axis that ramps up.
  EXPECT_GT(handle->value, 0.2f);
  Input::system().QueueKey(KeyCode::UpArrow, false);
  Input::system().QueueKey(KeyCode::S, true);
  Frame(300);
  EXPECT_LT(handle->value, -0.9f);
}

TEST_F(ControllerTest, KeyXReturnsTheHandleToExactlyZeroWhileTheAxisIsIgnored) {
  handle->SetHandleRotation(60, true);
  testing::Press(KeyCode::X);
  Frame();
  EXPECT_TRUE(handle->isResetting);
  EXPECT_NEAR(handle->currentAngle, 60 * 0.9f, 1e-3) << "the first move comes in the frame of the key";
  VirtualInput::SetAxis("Vertical", 1);
  // Starts at one because the frame that took the key already made the first move.
  int frames = 1;
  while (handle->isResetting && frames < 100) {
    // The axis at 1 aims for 90, so any pull from it during the return could push the angle back
    // up.
    EXPECT_LT(handle->currentAngle, 60.0f);
    Frame();
    frames++;
  }
  EXPECT_FALSE(handle->isResetting);
  EXPECT_LE(frames, 50);
  // Keeping nine tenths each frame would still leave about 0.31 degrees after 50 frames, so an
  // exact zero needs a final snap.
  EXPECT_EQ(handle->currentAngle, 0.0f);
  EXPECT_EQ(handle->value, 0.0f);
  EXPECT_EQ(handle->handle->localRotation(), Quat::identity());
  Frame();
  EXPECT_GT(handle->currentAngle, 0.0f) << "the axis moves the handle again after the reset";
}

TEST_F(ControllerTest, DisablingDuringTheReturnLeavesTheHandleWorkingWhenEnabledAgain) {
  handle->SetHandleRotation(60, true);
  testing::Press(KeyCode::X);
  Frame(3);
  handle->SetEnabled(false);
  handle->SetEnabled(true);
  // The flag must drop without a frame in between, and the next X must start a fresh return from
  // the angle where the first was cut short.
  EXPECT_FALSE(handle->isResetting);
  testing::Press(KeyCode::X);
  Frame(60);
  EXPECT_EQ(handle->currentAngle, 0.0f);
}

}  // namespace
}  // namespace zelv
