// Windows that the pointer drags and closes, their size on small screens, and the
// interface's hover and click sounds, through the engine's event system with injected
// mouse input.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventTrigger.h"
#include "game/ui/DragHandler.h"
#include "game/ui/MobileWindow.h"
#include "game/ui/UI_Sounds.h"
#include "game/ui/WindowButtonsSound.h"
#include "game/ui/WindowsUI.h"
#include "tests/engine/ui/UiFixture.h"

namespace zelv {
namespace {

class WindowsTest : public test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    drag = GameObject::Create("DragHandler")->AddComponent<DragHandler>();
  }
  // A 200 x 100 window with its origin (lower-left corner) at x, y of the 800 x 600 screen.
  WindowsUI* Window(float x, float y, bool closedAtStart = false) {
    RectTransform* r = MakeRect("Window", root(), x, y, 200, 100);
    r->gameObject()->AddComponent<Image>();
    auto* w = r->gameObject()->AddComponent<WindowsUI>();
    w->mustBeClosedAtStart = closedAtStart;
    return w;
  }
  static Vector3 Corner(WindowsUI* w) {
    Vector3 c[4];
    static_cast<RectTransform*>(w->transform())->GetWorldCorners(c);
    return c[0];
  }
  DragHandler* drag = nullptr;
};

TEST_F(WindowsTest, AGrabbedWindowFollowsTheFingerKeepingTheGrabPointUnderIt) {
  WindowsUI* w = Window(300, 300);
  Frame();
  EXPECT_EQ(w->dragHandler.get(), drag) << "the scene's drag flag, found when enabled";
  MouseDown({330, 350});  // 30 px right of the window's origin
  EXPECT_TRUE(drag->isDragging) << "the touch camera leaves this finger alone";
  for (Vector2 p : {Vector2(400, 320), Vector2(520, 250), Vector2(610, 180)}) {
    MouseTo(p);
    EXPECT_FLOAT_EQ(Corner(w).x, p.x - 30) << "30 px left of the finger";
    EXPECT_FLOAT_EQ(Corner(w).y, p.y - 50);
  }
  MouseUp({610, 180});
  EXPECT_FALSE(drag->isDragging) << "the next touch turns the camera again";
  MouseTo({100, 100});
  EXPECT_FLOAT_EQ(Corner(w).x, 580) << "a released window stays";
}

TEST_F(WindowsTest, OnAScaledCanvasTheWindowStillMovesWithTheFingerPixelForPixel) {
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->SetScaleFactor(2);  // a dense screen: one canvas unit is two pixels
  WindowsUI* w = Window(100, 100);
  Frame();
  const Vector3 before = Corner(w);
  Drag({before.x + 40, before.y + 40}, {before.x + 140, before.y + 90});
  EXPECT_FLOAT_EQ(Corner(w).x, before.x + 100);
  EXPECT_FLOAT_EQ(Corner(w).y, before.y + 50);
}

TEST_F(WindowsTest, AWindowDraggedOffTheScreenStaysWithinReach) {
  WindowsUI* w = Window(300, 300);
  Frame();
  // One that fits the screen stays on it whole.
  Drag({310, 390}, {-600, 1000});
  EXPECT_FLOAT_EQ(Corner(w).x, 0);
  EXPECT_FLOAT_EQ(Corner(w).y + 100, 600);
  Drag({10, 590}, {1200, -400});
  EXPECT_FLOAT_EQ(Corner(w).x + 200, 800);
  EXPECT_FLOAT_EQ(Corner(w).y, 0);
  // A screen that shrinks under it brings it back too.
  Screen::SetSize(400, 300);
  Frames(2);
  EXPECT_FLOAT_EQ(Corner(w).x + 200, 400);
  EXPECT_FLOAT_EQ(Corner(w).y, 0);
  // One larger than the screen keeps its title edge and a hand's width on screen.
  static_cast<RectTransform*>(w->transform())->SetSizeDelta({1000, 500});
  Frame();
  Drag({Corner(w).x + 500, Corner(w).y + 490}, {-2000, 2000});
  EXPECT_FLOAT_EQ(Corner(w).x + 1000, WindowsUI::kKeepVisible);
  EXPECT_FLOAT_EQ(Corner(w).y + 500, 300);
  Drag({30, 290}, {2000, -2000});
  EXPECT_FLOAT_EQ(Corner(w).x, 400 - WindowsUI::kKeepVisible);
  EXPECT_FLOAT_EQ(Corner(w).y + 500, WindowsUI::kKeepVisible);
}

TEST_F(WindowsTest, AWindowThatStartsClosedShowsWhenItsOpenerActivatesItAndItsCloseButtonHidesIt) {
  WindowsUI* w = Window(300, 300, true);
  Frame();
  EXPECT_FALSE(w->gameObject()->activeSelf()) << "invisible when the scene opens";
  w->gameObject()->SetActive(true);
  Frame();
  EXPECT_TRUE(w->gameObject()->activeInHierarchy()) << "its start is over: it stays open";
  // Closed while held (the close button under the same finger): the drag flag goes too.
  MouseDown({350, 350});
  ASSERT_TRUE(drag->isDragging);
  w->Close();
  EXPECT_FALSE(w->gameObject()->activeSelf());
  EXPECT_FALSE(drag->isDragging);
}

TEST_F(WindowsTest, AMobileWindowTakesItsScaleAndShrinksToASmallScreenWithoutShrinkingItsControls) {
  RectTransform* r = MakeRect("Big", root(), 0, 0, 1000, 700);
  r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  GameObject* g = r->gameObject();
  g->SetActive(false);
  auto* m = g->AddComponent<MobileWindow>();
  m->windowSide = 0.5f;
  m->fitToScreen = false;
  g->SetActive(true);
  EXPECT_EQ(g->transform()->localScale(), Vector3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(m->currentWindow.get(), r);

  RectTransform* fit = MakeRect("Fit", root(), 0, 0, 1000, 700);
  fit->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  auto* f = fit->gameObject()->AddComponent<MobileWindow>();
  Frame();
  EXPECT_EQ(fit->sizeDelta(), Vector2(800 - 2 * f->margin, 600 - 2 * f->margin));
  EXPECT_EQ(fit->gameObject()->transform()->localScale(), Vector3(1, 1, 1));
  Screen::SetSize(1600, 1200);
  Frame();
  EXPECT_EQ(fit->sizeDelta(), Vector2(1000, 700)) << "back to its own size where it fits";
}

// The interface sounds: one UI_Sounds in the scene, shared by every control with a
// WindowButtonsSound, each sound played over those already playing.
class InterfaceSoundsTest : public test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    GameObject* g = GameObject::Create("InterfaceSounds");
    source = g->AddComponent<AudioSource>();
    source->playOnAwake = false;
    sounds = g->AddComponent<UI_Sounds>();
    // A second long, so nothing has finished when the test counts.
    sounds->pointerEnter = std::make_shared<AudioClip>("tick", 1, 22050, std::vector<int16_t>(22050, 100));
    sounds->pointerClick = std::make_shared<AudioClip>("click", 1, 22050, std::vector<int16_t>(22050, 200));
  }
  Button* SoundingButton(const std::string& name, float x, int* clicks) {
    Button* b = MakeButton(name, root(), x, 100, 120, 60, clicks);
    b->gameObject()->AddComponent<WindowButtonsSound>();
    return b;
  }
  AudioSource* source = nullptr;
  UI_Sounds* sounds = nullptr;
};

TEST_F(InterfaceSoundsTest, HoverAndClickSoundOnAnyControlAndOverlap) {
  int clicksA = 0, clicksB = 0;
  Button* a = SoundingButton("A", 100, &clicksA);
  Button* b = SoundingButton("B", 300, &clicksB);
  // A dispatcher the control had already keeps its own entries.
  int entered = 0;
  b->gameObject()->AddComponent<EventTrigger>()->AddEntry(EventTriggerType::PointerEnter,
                                                          [&](BaseEventData&) { ++entered; });
  Frame();
  EXPECT_EQ(a->GetComponent<WindowButtonsSound>()->sound.get(), sounds);
  EXPECT_EQ(b->GetComponent<WindowButtonsSound>()->sound.get(), sounds) << "one sound component for all";
  MouseTo({150, 130});
  EXPECT_EQ(source->oneShotCount(), 1) << "hover";
  Click({350, 130});
  EXPECT_EQ(source->oneShotCount(), 3) << "hover and click on B over A's tick still playing";
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(clicksB, 1) << "the control still does its own work";
  EXPECT_EQ(clicksA, 0);
}

}  // namespace
}  // namespace zelv
