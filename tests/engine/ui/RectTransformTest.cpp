/*
 * Checks where anchors, pivot, size, rotation and scale put a rectangle, and how screen points
 * convert into its local coordinates and back. On the overlay canvas world units equal screen
 * pixels, so corners are compared with pixel positions directly and a null camera is passed. The
 * last test moves the canvas in front of a camera, where both directions of the conversion need
 * that camera.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/UiFixture.h"

namespace zelv::test {
namespace {

class RectTransformTest : public UiFixture {};

void ExpectNear(Vector2 a, Vector2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangle) {
  struct Case {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Rect expectedOnScreen;  // world corners on the 800 x 600 overlay
  };
  // In the second row the anchor is the screen corner (800, 600). The offset puts the pivot, also
  // the rectangle's top right corner, at (790, 580), and subtracting the size gives (690, 530).
  // For stretched anchors sizeDelta is added to the parent's size: 800 - 20 = 780 wide, centred
  // with 10 left on each side.
  const Case cases[] = {
      {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {350, 275, 100, 50}},
      {"top right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {690, 530, 100, 50}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 780, 560}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {0, 5, 800, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* g = GameObject::CreateWith<RectTransform>(c.what, root());
    auto* rt = static_cast<RectTransform*>(g->transform());
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchored);
    Frame();
    Vector3 w[4];
    rt->GetWorldCorners(w);
    // Corner 0 is the lower left and corner 2 the upper right, so these two fix the whole
    // rectangle.
    ExpectNear({w[0].x, w[0].y}, c.expectedOnScreen.min());
    ExpectNear({w[2].x, w[2].y}, c.expectedOnScreen.max());
  }
}

TEST_F(RectTransformTest, ChildrenFollowTheirAnchorsWhenTheParentChangesAndKeepHandPlacedPositions) {
  RectTransform* panel = MakeRect("panel", root(), 100, 100, 200, 100);
  GameObject* g = GameObject::CreateWith<RectTransform>("corner", panel);
  auto* corner = static_cast<RectTransform*>(g->transform());
  corner->SetAnchors({1, 1}, {1, 1});
  corner->SetPivot({1, 1});
  corner->SetSizeDelta({20, 20});
  GameObject* s = GameObject::CreateWith<RectTransform>("fill", panel);
  auto* fill = static_cast<RectTransform*>(s->transform());
  fill->StretchToParent();

  panel->SetSizeDelta({300, 150});
  // No frame runs between the resize and these reads, so the children must already reflect the new
  // size. The panel now reaches from (100, 100) to (400, 250), and the corner piece stays pinned
  // to its top right.
  Vector3 w[4];
  corner->GetWorldCorners(w);
  ExpectNear({w[2].x, w[2].y}, {400, 250});
  EXPECT_FLOAT_EQ(fill->rect().width, 300);

  // Dragging a window sets its local position; the anchored position follows, and
  // the window stays where it was put when the screen around it changes size.
  Vector3 lp = panel->localPosition();
  panel->SetLocalPosition(lp + Vector3(30, -10, 0));
  ExpectNear(panel->anchoredPosition(), {130, 90});
  // The panel is anchored to the lower left corner of the canvas, so extra room on the right and
  // at the top does not move it.
  Screen::SetSize(1000, 700);
  Frame();
  panel->GetWorldCorners(w);
  ExpectNear({w[0].x, w[0].y}, {130, 90});
}

TEST_F(RectTransformTest, ScreenPointsConvertIntoRotatedScaledRectangles) {
  RectTransform* parent = MakeRect("parent", root(), 400, 300, 0, 0);
  GameObject* g = GameObject::CreateWith<RectTransform>("handle", parent);
  auto* handle = static_cast<RectTransform*>(g->transform());
  handle->SetSizeDelta({100, 20});
  handle->SetPivot({0, 0.5f});  // turns about its left end
  handle->SetLocalRotation(Quat::Euler(0, 0, 90));
  handle->SetLocalScale({2, 2, 1});
  Frame();

  // Turned up by 90 degrees and doubled: the handle runs from (400,300) to (400,500).
  struct Case {
    Vector2 screen;
    Vector2 local;
    bool inside;
  };
  // To trace (390, 480): its offset from the pivot is (-10, 180), turning back by 90 degrees gives
  // (180, 10), and halving for the scale gives (90, 5). The local rectangle runs from 0 to 100 in
  // x and -10 to 10 in y, so y = -11 and x = -0.5 fall outside.
  const Case cases[] = {
      {{400, 300}, {0, 0}, true},
      {{400, 400}, {50, 0}, true},
      {{390, 480}, {90, 5}, true},    // left of the axis is local +y
      {{422, 400}, {50, -11}, false}, // just outside the 20-unit width
      {{400, 299}, {-0.5f, 0}, false},
  };
  for (const Case& c : cases) {
    Vector2 local;
    // Conversion succeeds for the points outside the rectangle too; only
    // RectangleContainsScreenPoint tells inside from outside.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, c.screen, nullptr, local));
    ExpectNear(local, c.local);
    EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(handle, c.screen, nullptr), c.inside)
        << c.screen.x << "," << c.screen.y;
  }
  // The parent's own coordinates, as a rotating control converts them.
  Vector2 inParent;
  // The parent has no size at all, yet the point still converts, and the child's rotation and
  // scale play no part.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, {450, 350}, nullptr, inParent));
  ExpectNear(inParent, {50, 50});
}

TEST_F(RectTransformTest, CameraCanvasConvertsThroughTheEventCamera) {
  GameObject* camObject = GameObject::Create("camera");
  camObject->transform()->SetPosition({0, 0, -10});
  auto* cam = camObject->AddComponent<Camera>();
  cam->fieldOfView = 60;
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(cam);
  // At this distance the 600 canvas units of height shrink to under 6 world units, so world
  // positions no longer match pixels and must be projected, as WorldToScreenPoint does below.
  canvas->SetPlaneDistance(5);
  RectTransform* box = MakeRect("box", root(), 0, 0, 100, 100);
  Frame();

  EXPECT_EQ(canvas->eventCamera(), cam);
  // The canvas fills the view: its lower-left corner is the screen's.
  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {50, 50}, cam, local));
  ExpectNear(local, {50, 50}, 0.05f);
  Vector3 w[4];
  box->GetWorldCorners(w);
  ExpectNear(RectTransformUtility::WorldToScreenPoint(cam, w[2]), {100, 100}, 0.05f);
  int clicks = 0;
  MakeButton("b", root(), 200, 200, 100, 100, &clicks);
  // The same click helper works here because the event system casts through the canvas's event
  // camera.
  Click({250, 250});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace zelv::test
