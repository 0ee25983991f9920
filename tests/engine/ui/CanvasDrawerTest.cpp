#include <gtest/gtest.h>

#include "engine/render/OverlayBatch.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasDrawer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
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
  ASSERT_EQ(v.size(), 18u + 5 * 6);
  EXPECT_EQ(v[0].color, Color::red());
  EXPECT_EQ(v[6].color, Color::green());
  // Plain colour samples solid white.
  const Texture& page = *b.draws()[0].texture;
  EXPECT_EQ(page.GetPixelBilinear(v[0].uv.x, v[0].uv.y), Color(1, 1, 1, 1));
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
  ASSERT_EQ(b.draws().size(), 3u);
  const OverlayDraw& clipped = b.draws()[0];
  EXPECT_TRUE(clipped.clip);
  EXPECT_FLOAT_EQ(clipped.clipRect.x, 100);
  EXPECT_FLOAT_EQ(clipped.clipRect.width, 200);
  EXPECT_EQ(clipped.vertices.size(), 6u);
  EXPECT_FLOAT_EQ(clipped.vertices[0].color.a, 0.5f);
  EXPECT_EQ(b.draws()[1].texture, raw->texture());
  EXPECT_FALSE(b.draws()[1].clip);
  const OverlayDraw& text = b.draws()[2];
  ASSERT_NE(text.texture, nullptr);
  EXPECT_EQ(text.vertices.size(), 5u * 6u);  // one quad per letter
}

}  // namespace
}  // namespace zelv::test
