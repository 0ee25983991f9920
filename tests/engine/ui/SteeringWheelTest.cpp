#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/SteeringWheel.h"
#include "tests/engine/ui/UiFixture.h"

namespace zelv::test {
namespace {

// A 200 x 200 wheel centred on the screen point (400, 300).
class SteeringWheelTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    RectTransform* rect = MakeRect("Wheel", root(), 300, 200, 200, 200);
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition({400, 300});
    rect->gameObject()->AddComponent<Image>();
    wheel = rect->gameObject()->AddComponent<SteeringWheel>();
    wheel->maxAngle = 90;
    wheel->returnSpeed = 100;
    Frame();
  }
  static Vector2 At(float degrees) {
    const float r = glm::radians(degrees);
    return {400 + 80 * std::cos(r), 300 + 80 * std::sin(r)};
  }
  // Drags round the centre from one pointer angle to another in small steps.
  void Turn(float from, float to, int steps = 10) {
    MouseDown(At(from));
    for (int i = 1; i <= steps; ++i) MouseTo(At(from + (to - from) * i / steps));
  }
  SteeringWheel* wheel = nullptr;
};

TEST_F(SteeringWheelTest, TurningClockwiseSteersRightIntoTheAxisUpToTheLimit) {
  Turn(90, 60);  // the top of the wheel moved 30 degrees clockwise
  EXPECT_NEAR(wheel->angle(), 30, 1e-3);
  EXPECT_NEAR(VirtualInput::GetAxis("Horizontal"), 30.0f / 90, 1e-4);
  EXPECT_NEAR(Quat::EulerAngles(wheel->transform()->localRotation()).z, 330, 1e-3);
  for (int i = 1; i <= 12; ++i) MouseTo(At(60 - 15 * i));  // far past the limit
  EXPECT_EQ(wheel->angle(), 90.0f);
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 1.0f);
  for (int i = 1; i <= 20; ++i) MouseTo(At(-120 + 12 * i));  // back and on to the left
  EXPECT_NEAR(wheel->angle(), -90, 1e-3);
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), -1.0f);
}

TEST_F(SteeringWheelTest, AReleasedWheelTurnsBackAtItsReturnSpeed) {
  Turn(90, 45);
  MouseUp(At(45));
  // Released in this frame: 45 degrees less one frame of 100 degrees per second.
  EXPECT_NEAR(wheel->angle(), 43, 1e-3);
  Frames(10);
  EXPECT_NEAR(wheel->angle(), 23, 1e-3);
  Frames(20);
  EXPECT_EQ(wheel->angle(), 0.0f);
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
  // Held still, it stays where the finger keeps it.
  Turn(90, 70);
  Frames(10);
  EXPECT_NEAR(wheel->angle(), 20, 1e-3);
}

}  // namespace
}  // namespace zelv::test
