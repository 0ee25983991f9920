/*
 * Drives the handle through simulated mouse input on a UI overlay. A press turns the handle
 * towards the pointer, the handle's angle becomes the controller's value, and the one drag flag
 * held by the DragHandler stays up until release. The fixture lays out the area and handle, runs a
 * frame, and each test then presses, moves and releases at points given as angles round the pivot.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Image.h"
#include "game/ui/DragHandler.h"
#include "game/vehicle/Controller.h"
#include "game/vehicle/SteeringDrag.h"
#include "tests/engine/ui/UiFixture.h"

namespace zelv {
namespace {

// The handle on an 800 x 600 overlay: a 200 x 200 area whose handle turns about the
// screen point (400, 300).
class ControllerPointerTest : public test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    drag = GameObject::Create("DragHandler")->AddComponent<DragHandler>();
    RectTransform* area = MakeRect("Controller", root(), 300, 200, 200, 200);
    area->gameObject()->AddComponent<Image>();
    controller = area->gameObject()->AddComponent<Controller>();
    RectTransform* handle = MakeRect("Handle", area, 90, 90, 20, 20);
    handle->SetPivot({0.5f, 0.5f});
    handle->SetAnchoredPosition({100, 100});
    controller->handle = handle;
    Frame();
  }
  // Angles run counterclockwise from screen right: At(0) is (460, 300) and At(90) is (400, 360).
  // The default radius keeps the point inside the area, while 150 at 60 degrees gives about (475,
  // 430), above its top edge at 400.
  static Vector2 At(float degrees, float radius = 60) {
    const float r = glm::radians(degrees);
    return {400 + radius * std::cos(r), 300 + radius * std::sin(r)};
  }
  DragHandler* drag = nullptr;
  Controller* controller = nullptr;
};

TEST_F(ControllerPointerTest, TheHandlePointsAtThePressAndClampsToItsLimits) {
  struct Case {
    float pointerDegrees;
    // The angle is clamped to 90 either way before scaling, so 30 gives 30 / 90 and 135 gives 1.
    float value;
  } cases[] = {{0, 0}, {90, 1}, {-90, -1}, {30, 1.0f / 3}, {-45, -0.5f}, {135, 1}, {-150, -1}};
  for (const Case& c : cases) {
    MouseDown(At(c.pointerDegrees));
    EXPECT_NEAR(controller->value, c.value, 1e-4) << c.pointerDegrees;
    EXPECT_TRUE(controller->isDragging);
    MouseUp(At(c.pointerDegrees));
    EXPECT_FALSE(controller->isDragging);
  }
}

TEST_F(ControllerPointerTest, DraggingTurnsTheHandleAndHoldsTheSharedDragFlagMeanwhile) {
  MouseDown(At(0));
  EXPECT_TRUE(drag->isDragging);
  MouseTo(At(20));
  EXPECT_NEAR(controller->currentAngle, 20, 1e-3) << "follows from the first pixels";
  MouseTo(At(60, 150));  // outside the area the handle still follows
  EXPECT_NEAR(controller->currentAngle, 60, 1e-3);
  EXPECT_NEAR(Quat::EulerAngles(controller->handle->localRotation()).z, 60, 1e-3);
  MouseUp(At(60, 150));
  EXPECT_FALSE(drag->isDragging);
  // While held the "Vertical" axis does not fight the finger.
  VirtualInput::SetAxis("Vertical", -1);
  MouseDown(At(45));
  // Without the hold, these frames would pull the angle down from 45 towards -90.
  Frames(5);
  EXPECT_NEAR(controller->currentAngle, 45, 1e-3);
}

TEST_F(ControllerPointerTest, TheSteeringControlHoldsTheDragFlagWhilePressed) {
  RectTransform* steer = MakeRect("Steer", root(), 600, 50, 100, 100);
  steer->gameObject()->AddComponent<Image>();
  auto* steering = steer->gameObject()->AddComponent<SteeringDrag>();
  // No frame has run since AddComponent, so the handler must already be found by then.
  EXPECT_EQ(steering->dragHandler, drag);
  MouseDown({650, 100});
  EXPECT_TRUE(drag->isDragging);
  MouseUp({650, 100});
  EXPECT_FALSE(drag->isDragging);
}

}  // namespace
}  // namespace zelv
