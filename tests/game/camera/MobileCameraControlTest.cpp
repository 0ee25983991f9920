// The camera touch area: the held finger's offset as turning input, the pinch zoom,
// the drag flag, and the mouse taking the finger's paths on a desktop.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/camera/MobileCameraControl.h"
#include "game/camera/MobileCameraControlUI.h"
#include "game/ui/DragHandler.h"
#include "tests/engine/ui/UiFixture.h"

namespace zelv {
namespace {

// An 800 x 600 screen whose camera area is the 600 x 500 rectangle from (100, 50).
class MobileCameraControlTest : public test::UiFixture {
 protected:
  // The base fixture goes first because the area hangs under its root. The drag handler exists
  // before the area's first frame, and the static input is cleared so that no values carry over
  // from another test.
  void SetUp() override {
    UiFixture::SetUp();
    MobileCameraControl::SetTouchInput(0, 0);
    MobileCameraControl::SetZoom(0);
    drag = GameObject::Create("DragHandler")->AddComponent<DragHandler>();
    RectTransform* rect = MakeRect("CameraArea", root(), 100, 50, 600, 500);
    area = rect->gameObject()->AddComponent<MobileCameraControlUI>();
    Frame();
  }
  // A touch is only queued here and takes effect in the next Frame, so tests queue one state per
  // finger and then run a frame.
  void Touch(int id, Vector2 p, TouchPhase phase = TouchPhase::Moved) { Input::system().QueueTouch(id, p, phase); }
  Vector2 Input2() const { return {MobileCameraControl::horizontal, MobileCameraControl::vertical}; }

  DragHandler* drag = nullptr;
  MobileCameraControlUI* area = nullptr;
};

// Each axis is the offset from the starting point divided by 100 and clamped to -1..1 on its own:
// (50, 200) gives 0.5 and 1, and (-250, -30) gives -1 and -0.3.
TEST_F(MobileCameraControlTest, TheHeldFingersOffsetIsTheInputClampedAtMaxDistance) {
  struct Case {
    Vector2 offset, input;
  } cases[] = {
      {{50, 200}, {0.5f, 1}}, {{-250, -30}, {-1, -0.3f}}, {{0, 0}, {0, 0}}, {{100, -100}, {1, -1}}, {{-20, 0}, {-0.2f, 0}},
  };
  const Vector2 start{300, 300};
  for (const Case& c : cases) {
    // The finger has to go down in a frame of its own, since that frame records the starting point
    // the later offset is measured from.
    Touch(0, start, TouchPhase::Began);
    Frame();
    EXPECT_EQ(area->activeFingerId, 0);
    Touch(0, start + c.offset);
    Frame();
    EXPECT_NEAR(MobileCameraControl::horizontal, c.input.x, 1e-5) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(MobileCameraControl::vertical, c.input.y, 1e-5) << c.offset.x << "," << c.offset.y;
    Touch(0, start + c.offset, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(area->activeFingerId, -1);
    EXPECT_EQ(Input2(), Vector2(0, 0)) << "lifting the finger resets the input";
  }
}

TEST_F(MobileCameraControlTest, TheFirstFingerInsideIsTrackedUntilLiftedEvenOutsideTheArea) {
  Touch(3, {20, 20}, TouchPhase::Began);  // outside the area: not tracked
  Frame();
  EXPECT_EQ(area->activeFingerId, -1);
  Touch(3, {20, 20}, TouchPhase::Ended);
  Frame();
  Touch(7, {400, 300}, TouchPhase::Began);
  Frame();
  ASSERT_EQ(area->activeFingerId, 7);
  // The area ends at x = 700, so 790 lies outside. The area matters only when the finger goes
  // down; the offset of 390 still counts and clamps to 1.
  Touch(7, {790, 300});  // leaves the area to the right
  Frame();
  EXPECT_EQ(area->activeFingerId, 7);
  EXPECT_FLOAT_EQ(MobileCameraControl::horizontal, 1);
  // A second finger pinches: the turning input stays as it was.
  Touch(8, {500, 200}, TouchPhase::Began);
  Frame();
  EXPECT_FLOAT_EQ(MobileCameraControl::horizontal, 1);
  EXPECT_EQ(area->activeFingerId, 7);
  Touch(8, {500, 200}, TouchPhase::Ended);
  Frame();
  // Measured from the first start at (400, 300), this is 50 and 30, hence 0.5 and 0.3. Any other
  // result would mean the second finger had moved the starting point.
  Touch(7, {450, 330});
  Frame();
  EXPECT_EQ(Input2(), Vector2(0.5f, 0.3f)) << "the first finger is still the one tracked";
}

// Only the sign of the change in finger distance matters, not its size: 100 to 140 gives one step
// in, 140 to 140 gives zero, and 140 to 50 gives one step out.
TEST_F(MobileCameraControlTest, APinchZoomsInWhenSpreadingOutWhenClosingAndHoldsWhenAFingerLeaves) {
  auto pinch = [&](Vector2 a, Vector2 b, TouchPhase phase = TouchPhase::Moved) {
    Touch(0, a, phase);
    Touch(1, b, phase);
    Frame();
  };
  pinch({300, 300}, {400, 300}, TouchPhase::Began);
  EXPECT_EQ(MobileCameraControl::zoom, 0) << "the first pinch frame only records the fingers";
  pinch({280, 300}, {420, 300});
  EXPECT_FLOAT_EQ(MobileCameraControl::zoom, area->zoomStep);
  pinch({280, 300}, {420, 300});
  EXPECT_EQ(MobileCameraControl::zoom, 0);
  pinch({300, 300}, {350, 300});
  EXPECT_FLOAT_EQ(MobileCameraControl::zoom, -area->zoomStep);
  // One finger outside: nothing changes, the last request holds.
  pinch({300, 300}, {750, 300});
  EXPECT_FLOAT_EQ(MobileCameraControl::zoom, -area->zoomStep);
  // The recorded finger stays at its last position inside the area, because the frame with a
  // finger at x = 750 is skipped as a whole.
  EXPECT_EQ(area->previousFinger2, Vector2(350, 300));
  pinch({300, 300}, {750, 300}, TouchPhase::Ended);
  // The frame in pinch still handles the ended touches; this one has none left, and that is what
  // clears the zoom and the recorded fingers.
  Frame();
  EXPECT_EQ(MobileCameraControl::zoom, 0) << "no touches: reset";
  EXPECT_EQ(area->previousFinger1, Vector2(0, 0));
}

TEST_F(MobileCameraControlTest, TouchesAreIgnoredWhileAControlIsDraggedOrWhenTheyStartOnAControl) {
  // The flag is set before the finger goes down, so the touch is turned away at its start.
  drag->isDragging = true;
  Touch(0, {300, 300}, TouchPhase::Began);
  Frame();
  EXPECT_EQ(area->activeFingerId, -1);
  drag->isDragging = false;
  Touch(0, {300, 300}, TouchPhase::Ended);
  Frame();

  // A button over the area: a finger pressing it does not turn the camera.
  MakeButton("Doors", root(), 250, 250, 100, 100, nullptr);
  // The button gets a frame of its own before it is pressed. It covers 250 to 350 on both axes, so
  // (300, 300) hits it and (380, 300) does not.
  Frame();
  Touch(1, {300, 300}, TouchPhase::Began);
  Frame();
  Touch(1, {380, 300});  // slides off the button: still the button's finger
  Frame();
  EXPECT_EQ(area->activeFingerId, -1);
  EXPECT_EQ(Input2(), Vector2(0, 0));
  Touch(1, {380, 300}, TouchPhase::Ended);
  Frame();
  // This is the very point where finger 1 was ignored, so the choice depends on where a finger
  // went down, not on where it is now.
  Touch(2, {380, 300}, TouchPhase::Began);  // a new finger beside the button is tracked
  Frame();
  EXPECT_EQ(area->activeFingerId, 2);
}

TEST_F(MobileCameraControlTest, TheMouseDragsLikeAFingerAndTheWheelZooms) {
  // Both mouse buttons must give the same result. The move from (300, 300) to (340, 240) is 40 and
  // -60, hence 0.4 and -0.6.
  for (int button : {0, 1}) {
    Input::system().SetMousePosition({300, 300});
    Input::system().QueueMouseButton(button, true);
    Frame();
    EXPECT_EQ(area->activeFingerId, MobileCameraControlUI::kMouseFingerId);
    MouseTo({340, 240});
    EXPECT_EQ(Input2(), Vector2(0.4f, -0.6f)) << "button " << button;
    Input::system().QueueMouseButton(button, false);
    Frame();
    EXPECT_EQ(area->activeFingerId, -1);
    EXPECT_EQ(Input2(), Vector2(0, 0));
  }
  Input::system().QueueScroll({0, 2});
  Frame();
  EXPECT_FLOAT_EQ(MobileCameraControl::zoom, 2 * area->wheelZoomStep);
  // A frame without new scrolling must bring the zoom back to zero, or one turn of the wheel would
  // keep zooming.
  Frame();
  EXPECT_EQ(MobileCameraControl::zoom, 0) << "one request per wheel turn";
  Input::system().SetMousePosition({20, 20});  // outside the area
  Input::system().QueueScroll({0, -1});
  Frame();
  EXPECT_EQ(MobileCameraControl::zoom, 0);
}

// With no rectangle to test against, the area has no bounds and accepts any point. An axis name
// other than the two known ones reads as zero.
TEST(MobileCameraControlAreaTest, AnEmptyAreaHoldsEveryPointAndGetTouchInputKnowsTwoAxes) {
  EXPECT_TRUE(MobileCameraControlUI::IsInsideArea(nullptr, {-5, 1e6f}));
  MobileCameraControl::SetTouchInput(0.25f, -0.5f);
  EXPECT_EQ(MobileCameraControl::GetTouchInput("Horizontal"), 0.25f);
  EXPECT_EQ(MobileCameraControl::GetTouchInput("Vertical"), -0.5f);
  EXPECT_EQ(MobileCameraControl::GetTouchInput("FreeCamZ"), 0);
  // No fixture clears the static input for this test, so it does so itself.
  MobileCameraControl::SetTouchInput(0, 0);
}

}  // namespace
}  // namespace zelv
