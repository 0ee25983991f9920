#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/UiFixture.h"

namespace zelv::test {
namespace {

class CanvasScalerTest : public UiFixture {};

TEST_F(CanvasScalerTest, ScaleFollowsTheScreenAgainstTheReferenceResolution) {
  using Mode = CanvasScaler::ScreenMatchMode;
  struct Case {
    int w, h;
    Mode mode;
    float match;
    float expected;
  };
  const Case cases[] = {
      {1600, 1200, Mode::MatchWidthOrHeight, 0, 2},
      {1600, 600, Mode::MatchWidthOrHeight, 0, 2},
      {1600, 600, Mode::MatchWidthOrHeight, 1, 1},
      {1600, 600, Mode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
      {1600, 600, Mode::Expand, 0, 1},
      {1600, 600, Mode::Shrink, 0, 2},
      {400, 300, Mode::MatchWidthOrHeight, 0.5f, 0.5f},
  };
  GameObject* g = GameObject::Create("scaler");
  auto* s = g->AddComponent<CanvasScaler>();
  s->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  s->SetReferenceResolution({800, 600});
  for (const Case& c : cases) {
    s->SetScreenMatchMode(c.mode);
    s->SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(s->ComputeScaleFactor(c.w, c.h), c.expected, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
  }
}

TEST_F(CanvasScalerTest, AReferenceLayoutLandsScaledOnTheScreenAndTakesClicksThere) {
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({800, 600});
  // A 100 x 50 button in the top-right corner of the reference layout, 10 units in.
  GameObject* g = GameObject::CreateWith<RectTransform>("pause", root());
  auto* rt = static_cast<RectTransform*>(g->transform());
  rt->SetAnchors({1, 1}, {1, 1});
  rt->SetPivot({1, 1});
  rt->SetSizeDelta({100, 50});
  rt->SetAnchoredPosition({-10, -10});
  g->AddComponent<Image>();
  int clicks = 0;
  g->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });

  Screen::SetSize(1600, 1200);
  Frame();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
  Vector3 w[4];
  rt->GetWorldCorners(w);
  EXPECT_NEAR(w[0].x, 1380, 1e-3);
  EXPECT_NEAR(w[0].y, 1080, 1e-3);
  EXPECT_NEAR(w[2].x, 1580, 1e-3);
  EXPECT_NEAR(w[2].y, 1180, 1e-3);
  Click({1390, 1090});
  EXPECT_EQ(clicks, 1);
  Click({1370, 1090});  // left of it on screen, though inside it in reference units
  EXPECT_EQ(clicks, 1);

  // Turning the phone: a wider screen matched by width.
  Screen::SetSize(2400, 1080);
  Frame();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 3);
  EXPECT_FLOAT_EQ(canvas->rectTransform()->rect().width, 800);
  EXPECT_FLOAT_EQ(canvas->rectTransform()->rect().height, 360);
}

// The floors for small and dense screens: text never under 12 px, and where the
// screen reports its density, a control never under 9 mm.
TEST_F(CanvasScalerTest, FloorsKeepTextAndControlsReadableOnSmallAndDenseScreens) {
  struct Case {
    int w, h;
    float dpi;  // 0: not reported
    float smallestFont, smallestTarget;
    float expected;
  };
  const float phone = 9.0f / 25.4f * 400.0f / 64.0f;  // 64 units make 9 mm at 400 dpi
  const Case cases[] = {
      {1280, 720, 0, 16, 64, 1},
      {800, 480, 0, 0, 0, std::sqrt(0.625f * 480.0f / 720.0f)},  // no floors: 0.645, 10 px text
      {800, 480, 0, 16, 64, 0.75f},                             // 16 units stay 12 px
      {2400, 1080, 0, 16, 64, std::sqrt(1.875f * 1.5f)},        // density unknown: by size only
      {2400, 1080, 400, 16, 64, phone},                         // a phone: 9 mm controls
      {2400, 1080, 400, 16, 0, std::sqrt(1.875f * 1.5f)},       // no target floor asked for
      {1280, 720, 96, 16, 48, 1},                               // a desktop: 48 units are 12.7 mm already
  };
  auto* s = GameObject::Create("scaler")->AddComponent<CanvasScaler>();
  s->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  s->SetReferenceResolution({1280, 720});
  s->SetMatchWidthOrHeight(0.5f);
  for (const Case& c : cases) {
    Screen::SetDpi(c.dpi);
    s->SetSmallestFontSize(c.smallestFont);
    s->SetSmallestTarget(c.smallestTarget);
    const float f = s->ComputeScaleFactor(c.w, c.h);
    EXPECT_NEAR(f, c.expected, 1e-4f) << c.w << "x" << c.h << " at " << c.dpi << " dpi";
    if (c.smallestFont > 0) {
      EXPECT_GE(c.smallestFont * f, 12 - 1e-3f);
    }
    if (c.smallestTarget > 0 && c.dpi > 0) {
      EXPECT_GE(c.smallestTarget * f / c.dpi * 25.4f, 9 - 1e-3f);
    }
  }
  Screen::SetDpi(0);
  EXPECT_FALSE(Screen::dpiReported());
}

}  // namespace
}  // namespace zelv::test
