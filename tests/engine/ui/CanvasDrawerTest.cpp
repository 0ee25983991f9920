/*
 * Checks what CanvasDrawer::Fill puts into an OverlayBatch for a small tree of canvases: the
 * drawing order, the clipping, the fading, where one draw ends and the next begins, and how much
 * is made again from frame to frame. The first two tests fill a new batch and look at single
 * vertices. The steady-screen tests draw one world again and again, read CanvasDrawer::lastStats()
 * after a fill, and compare the triangles with those of a forced rebuild. Since the statistics
 * belong to the latest fill, they have to be read before anything else draws.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/OverlayBatch.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasDrawer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace zelv::test {
namespace {

class CanvasDrawerTest : public UiFixture {
 protected:
  Image* Box(const char* name, Transform* parent, float x, float y, Color c) {
    RectTransform* rt = MakeRect(name, parent, x, y, 100, 100);
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->SetColor(c);
    return img;
  }
  // The batch is new on each call, so the draws and vertices counted by a test come from this one
  // fill of an 800 x 600 screen.
  OverlayBatch Draw() {
    OverlayBatch b;
    CanvasDrawer::Fill(b, 800, 600);
    return b;
  }
};

TEST_F(CanvasDrawerTest, GraphicsAreDrawnInHierarchyOrderWithCanvasesBySortOrder) {
  Canvas* top = MakeCanvas("top", 10);
  Box("onTop", top->transform(), 0, 0, Color::blue());
  Box("first", root(), 0, 0, Color::red());
  Image* hidden = Box("hidden", root(), 0, 0, Color::white());
  hidden->gameObject()->SetActive(false);
  Box("second", root(), 50, 50, Color::green());
  RectTransform* label = MakeRect("label", root(), 0, 300, 300, 40);
  label->gameObject()->AddComponent<Text>()->SetText("Пауза");
  OverlayBatch b = Draw();
  // Plain quads and text in the default font share one texture: one draw, six
  // vertices a quad, in drawing order.
  ASSERT_EQ(b.draws().size(), 1u);
  const auto& v = b.draws()[0].vertices;
  // Three of the four boxes are visible, giving 3 * 6 = 18 vertices, and the five letters of the
  // label give 30 more, 48 in all. The hidden box adds none, so index 6 already belongs to
  // "second".
  ASSERT_EQ(v.size(), 18u + 5 * 6);
  EXPECT_EQ(v[0].color, Color::red());
  EXPECT_EQ(v[6].color, Color::green());
  // Plain colour samples solid white.
  const Texture& page = *b.draws()[0].texture;
  EXPECT_EQ(page.GetPixelBilinear(v[0].uv.x, v[0].uv.y), Color(1, 1, 1, 1));
  // This is index 47, the very last vertex. The "top" canvas was made before the other boxes, yet
  // its sorting order of 10 puts its blue box behind them in the list and so over them on screen.
  EXPECT_EQ(v[18 + 5 * 6 - 1].color, Color::blue());
  EXPECT_EQ(v[6].position, Vector2(50, 50));
}

TEST_F(CanvasDrawerTest, MasksClipGroupsFadeAndTexturesSplitDraws) {
  RectTransform* view = MakeRect("view", root(), 100, 100, 200, 200);
  view->gameObject()->AddComponent<RectMask2D>();
  view->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  Box("inside", view, 0, 0, Color::white());
  Box("outside", view, 400, 0, Color::white());  // off the mask: left out
  RectTransform* pic = MakeRect("pic", root(), 0, 0, 64, 32);
  auto* raw = pic->gameObject()->AddComponent<RawImage>();
  raw->SetTexture(std::make_shared<Texture>(4, 4));
  RectTransform* label = MakeRect("label", root(), 0, 400, 300, 40);
  label->gameObject()->AddComponent<Text>()->SetText("Пауза");

  OverlayBatch b = Draw();
  // The clip flag separates the masked box from what follows, and the raw image's own texture
  // separates it from the label, which needs the font's page.
  ASSERT_EQ(b.draws().size(), 3u);
  const OverlayDraw& clipped = b.draws()[0];
  EXPECT_TRUE(clipped.clip);
  EXPECT_FLOAT_EQ(clipped.clipRect.x, 100);
  EXPECT_FLOAT_EQ(clipped.clipRect.width, 200);
  // Six vertices are one quad: "inside" alone. "outside" has the same mask and group but leaves no
  // triangles here.
  EXPECT_EQ(clipped.vertices.size(), 6u);
  // The group's alpha is carried in the vertex colours: white has alpha 1, and 1 * 0.5 = 0.5.
  EXPECT_FLOAT_EQ(clipped.vertices[0].color.a, 0.5f);
  EXPECT_EQ(b.draws()[1].texture, raw->texture());
  EXPECT_FALSE(b.draws()[1].clip);
  const OverlayDraw& text = b.draws()[2];
  ASSERT_NE(text.texture, nullptr);
  EXPECT_EQ(text.vertices.size(), 5u * 6u);  // one quad per letter
}


// A cab-like screen: a speed readout, an icon, a fill bar, a faded group and a list
// whose labels a layout stacks by their height.
class SteadyCanvasTest : public CanvasDrawerTest {
 protected:
  void SetUp() override {
    CanvasDrawerTest::SetUp();
    RectTransform* speedRect = MakeRect("speed", root(), 500, 500, 200, 40);
    speed = speedRect->gameObject()->AddComponent<Text>();
    speed->SetText("0 км/ч");
    icon = Box("icon", root(), 10, 10, Color::white());
    bar = Box("bar", root(), 200, 10, Color::green());
    // The fill amount matters to the mesh only for a filled image, and the AFill case relies on
    // that to get one rebuild.
    bar->SetType(Image::Type::Filled);
    bar->SetFillMethod(Image::FillMethod::Horizontal);
    RectTransform* groupRect = MakeRect("group", root(), 600, 10, 100, 100);
    // The group holds a single box, which is why changing its alpha is expected to rebuild exactly
    // one graphic.
    group = groupRect->gameObject()->AddComponent<CanvasGroup>();
    Box("inGroup", groupRect, 0, 0, Color::white());
    panel = MakeRect("panel", root(), 100, 150, 300, 300);
    panel->gameObject()->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.5f));
    layout = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    // The layout takes each label's height from the label and, with forced expansion off, does not
    // share out spare room. A label that grows by a line therefore moves the ones below it.
    layout->SetChildControlHeight(true);
    layout->SetChildControlWidth(true);
    layout->SetChildForceExpandHeight(false);
    for (int i = 0; i < 3; ++i) {
      RectTransform* r = MakeRect("item", panel, 0, 0, 0, 0);
      labels.push_back(r->gameObject()->AddComponent<Text>());
      labels.back()->SetText("Пункт " + std::to_string(i));
    }
    // A second screen above the first, covering the icon.
    popup = MakeCanvas("popup", 1);
    // The cover spans 50 to 150 on both axes and the icon 10 to 110, so they overlap from 50 to
    // 110 and the order of the two canvases is visible.
    Box("cover", popup->transform(), 50, 50, Color::blue());
  }
  // A copy of one draw that outlives its batch, so that frames can be compared later. The texture
  // pointer serves for identity and is not followed.
  struct Run {
    const Texture* texture;
    bool clip;
    std::vector<OverlayVertex> vertices;
    // Colours and positions must match without any tolerance added here. The sizes are compared
    // first, which keeps o.vertices[i] in range.
    bool operator==(const Run& o) const {
      if (texture != o.texture || clip != o.clip || vertices.size() != o.vertices.size()) return false;
      for (size_t i = 0; i < vertices.size(); ++i) {
        const OverlayVertex &a = vertices[i], &b = o.vertices[i];
        if (a.position != b.position || a.uv != b.uv || a.color != b.color) return false;
      }
      return true;
    }
  };
  std::vector<Run> Frame(int w = 800, int h = 600) {
    OverlayBatch b;
    CanvasDrawer::Fill(b, w, h);
    std::vector<Run> out;
    for (const OverlayDraw& d : b.draws()) out.push_back({d.texture.get(), d.clip, d.vertices});
    return out;
  }
  // The same screen made from nothing: every canvas laid out, every graphic meshed.
  std::vector<Run> FromScratch(int w = 800, int h = 600) {
    // Works on the same world, not on a copy: it marks the graphics dirty, forces the layout at
    // the given size, then draws. The fill inside Frame replaces lastStats(), so callers read
    // their counts beforehand.
    for (Graphic* g : world.FindObjectsOfType<Graphic>()) g->SetVerticesDirty();
    world.Service<CanvasUpdateRegistry>().PerformUpdate(w, h, true);
    return Frame(w, h);
  }
 public:
  // Public because the lambdas in the table of changes are not members of the fixture and reach
  // these through a reference.
  Text* speed = nullptr;
  Image* icon = nullptr;
  Image* bar = nullptr;
  CanvasGroup* group = nullptr;
  RectTransform* panel = nullptr;
  VerticalLayoutGroup* layout = nullptr;
  std::vector<Text*> labels;
  Canvas* popup = nullptr;
};

struct ChangeCase {
  // Becomes part of the test's name, so it must be unique in the table and made of ASCII letters
  // and digits only.
  const char* name;
  std::function<void(SteadyCanvasTest&)> change;
  int rebuilt;   // graphics made again
  bool laidOut;  // a root canvas laid out again
};

// WithParamInterface adds GetParam() alone. TestWithParam would bring in a second ::testing::Test
// beside the one the fixture already has.
class SteadyCanvasChangeTest : public SteadyCanvasTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(SteadyCanvasChangeTest, AnUnchangedCanvasReusesItsTrianglesAndAChangeRebuildsOnlyWhatItTouches) {
  const ChangeCase& c = GetParam();
  // The first frame builds the triangles; the second, kept as the steady picture, has to get by
  // with reusing them.
  Frame();
  const std::vector<Run> steady = Frame();
  EXPECT_EQ(CanvasDrawer::lastStats().rebuilt, 0) << "a second frame of an unchanged screen";
  EXPECT_EQ(CanvasDrawer::lastStats().layouts, 0);
  EXPECT_FALSE(CanvasDrawer::lastStats().walked);
  c.change(*this);
  const std::vector<Run> next = Frame();
  const CanvasDrawStats stats = CanvasDrawer::lastStats();
  EXPECT_EQ(stats.rebuilt, c.rebuilt);
  EXPECT_EQ(stats.layouts > 0, c.laidOut);
  // What shows is what a screen built from nothing shows.
  EXPECT_TRUE(next == FromScratch());
  // Rows with 0 and false are left out because they are of two kinds: setting the same text again
  // changes nothing, while a new sorting order changes the picture without any rebuild.
  if (c.rebuilt > 0 || c.laidOut) {
    EXPECT_FALSE(next == steady) << "the change shows in the next frame";
  }
  // And it settles: a frame or two later nothing is made again.
  Frame();
  Frame();
  EXPECT_EQ(CanvasDrawer::lastStats().rebuilt, 0);
  EXPECT_EQ(CanvasDrawer::lastStats().layouts, 0);
}

// Each row runs as a test of its own on a newly built screen, so changes do not add up. A row's
// rebuild count depends on what SetUp creates, so adding a graphic to the group or panel there
// means changing the counts here.
INSTANTIATE_TEST_SUITE_P(
    Changes, SteadyCanvasChangeTest,
    ::testing::Values(
        ChangeCase{"Nothing", [](SteadyCanvasTest&) {}, 0, false},
        ChangeCase{"TheSameTextAgain", [](SteadyCanvasTest& t) { t.speed->SetText("0 км/ч"); }, 0, false},
        ChangeCase{"TheSameColourAgain", [](SteadyCanvasTest& t) { t.icon->SetColor(Color::white()); }, 0, false},
        ChangeCase{"ASpeedReadoutsValue", [](SteadyCanvasTest& t) { t.speed->SetText("42 км/ч"); }, 1, false},
        ChangeCase{"AColour", [](SteadyCanvasTest& t) { t.icon->SetColor(Color::red()); }, 1, false},
        ChangeCase{"AFill", [](SteadyCanvasTest& t) { t.bar->SetFillAmount(0.3f); }, 1, false},
        ChangeCase{"ASprite",
                   [](SteadyCanvasTest& t) { t.icon->SetSprite(Sprite::FromTexture(std::make_shared<Texture>(8, 8))); },
                   1, false},
        ChangeCase{"AResizedRectangle", [](SteadyCanvasTest& t) { t.icon->rectTransform()->SetSizeDelta({50, 20}); }, 1,
                   false},
        ChangeCase{"AGroupsAlpha", [](SteadyCanvasTest& t) { t.group->SetAlpha(0.5f); }, 1, false},
        // A taller label pushes the one below it down: both are made again.
        ChangeCase{"AListedLabelsLines", [](SteadyCanvasTest& t) { t.labels[1]->SetText("Пункт\nв две строки"); }, 2,
                   true},
        // The second and third labels move down.
        ChangeCase{"ALayoutsSpacing", [](SteadyCanvasTest& t) { t.layout->SetSpacing(10); }, 2, true},
        // The panel carries its own image and its three labels.
        ChangeCase{"AMovedPanel", [](SteadyCanvasTest& t) { t.panel->SetAnchoredPosition({120, 150}); }, 4, false},
        ChangeCase{"AGraphicSwitchedOff", [](SteadyCanvasTest& t) { t.icon->gameObject()->SetActive(false); }, 0, true},
        ChangeCase{"TheSameSortingOrderAgain", [](SteadyCanvasTest& t) { t.popup->SetSortingOrder(1); }, 0, false},
        // Nothing is made again, but the popup now goes under the first screen.
        ChangeCase{"ASortingOrder", [](SteadyCanvasTest& t) { t.popup->SetSortingOrder(-1); }, 0, false},
        ChangeCase{"AReorderedSibling", [](SteadyCanvasTest& t) { t.icon->transform()->SetAsLastSibling(); }, 0,
                   false}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(SteadyCanvasTest, ANewScreenSizeRebuildsEverything) {
  Frame();
  Frame();
  const std::vector<Run> wide = Frame(1024, 768);
  // Equal counts mean that no graphic kept its triangles from the two 800 x 600 frames before.
  EXPECT_EQ(CanvasDrawer::lastStats().rebuilt, CanvasDrawer::lastStats().graphics);
  EXPECT_GT(CanvasDrawer::lastStats().layouts, 0);
  // The size has to be passed again, since the default of 800 x 600 would lay the screen out
  // differently and the comparison would fail.
  EXPECT_TRUE(wide == FromScratch(1024, 768));
}

TEST_F(SteadyCanvasTest, AFadeIsDrawnEveryFrameUntilItEndsAndThenRests) {
  Frame();
  icon->CrossFadeColor(Color::red(), 0.1f, false, true);
  int framesMade = 0;
  // Twelve frames of 0.02 s make 0.24 s, well past the 0.1 s fade, so the loop also covers frames
  // at rest.
  for (int i = 0; i < 12; ++i) {
    world.RunFrame(0.02f);
    Frame();
    // Adds up rebuilt graphics, not frames. The two agree as long as the icon is the only graphic
    // changing, at one rebuild a frame.
    framesMade += CanvasDrawer::lastStats().rebuilt;
  }
  // About five frames of fading and one at the end, then rest.
  EXPECT_GE(framesMade, 5);
  EXPECT_LE(framesMade, 7);
  const std::vector<Run> rested = Frame();
  EXPECT_EQ(CanvasDrawer::lastStats().rebuilt, 0);
  EXPECT_TRUE(rested == FromScratch());
  ASSERT_FALSE(rested.empty());
  // SetUp and this test give red to nothing but the fade's target, so one red vertex is enough to
  // show that the icon got there.
  bool red = false;
  for (const Run& r : rested) {
    for (const OverlayVertex& v : r.vertices) red = red || v.color == Color::red();
  }
  EXPECT_TRUE(red) << "the icon ends at the fade's colour";
}

}  // namespace
}  // namespace zelv::test
