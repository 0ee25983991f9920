/*
 * Checks the meshes Image generates and how its pixels affect hit testing. The mesh tests call
 * PopulateMesh directly and inspect the vertices without drawing, while the alpha test sends real
 * clicks through the event system. Area reduces a mesh to one number, so the fill cases verify how
 * much is covered but not which part.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Texture.h"
#include "tests/engine/ui/UiFixture.h"

namespace zelv::test {
namespace {

class ImageTest : public UiFixture {
 protected:
  // Area covered by the image's triangles, in canvas units.
  float Area(Image* img) {
    // Vertices are read in threes as separate triangles, each adding half the absolute cross
    // product of two edges. The absolute value makes winding irrelevant, but overlapping triangles
    // would be counted twice.
    VertexHelper vh;
    img->PopulateMesh(vh, MeshContext{});
    float area = 0;
    for (auto& run : vh.runs()) {
      for (size_t i = 0; i + 2 < run.vertices.size(); i += 3) {
        Vector3 a = run.vertices[i].position, b = run.vertices[i + 1].position, c = run.vertices[i + 2].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
      }
    }
    return area;
  }
};

TEST_F(ImageTest, FilledImagesCoverTheirShareOfTheRectangle) {
  struct Case {
    Image::FillMethod method;
    int origin;
    float amount;
    float share;
  };
  // In a square, swept angle and covered area are not proportional in general, so the radial rows
  // use amounts where symmetry makes them equal. Half of Radial90, for example, cuts along the
  // diagonal and covers 5000 of 10000 units.
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, 0.3f, 0.3f},  {Image::FillMethod::Vertical, 1, 0.6f, 0.6f},
      {Image::FillMethod::Radial360, 2, 0.25f, 0.25f}, {Image::FillMethod::Radial360, 0, 0.75f, 0.75f},
      {Image::FillMethod::Radial360, 1, 1.0f, 1.0f},   {Image::FillMethod::Radial180, 0, 0.5f, 0.5f},
      {Image::FillMethod::Radial90, 3, 0.5f, 0.5f},    {Image::FillMethod::Radial360, 0, 0.0f, 0.0f},
  };
  RectTransform* rt = MakeRect("dial", root(), 0, 0, 100, 100);
  auto* img = rt->gameObject()->AddComponent<Image>();
  img->SetType(Image::Type::Filled);
  for (const Case& c : cases) {
    img->SetFillMethod(c.method);
    img->SetFillOrigin(c.origin);
    img->SetFillAmount(c.amount);
    for (bool clockwise : {true, false}) {
      img->SetFillClockwise(clockwise);
      EXPECT_NEAR(Area(img), c.share * 10000, 1.0f)
          << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount << " cw " << clockwise;
    }
  }
}

TEST_F(ImageTest, SlicedBordersKeepTheirSizeAndShrinkInSmallRectangles) {
  auto tex = std::make_shared<Texture>(64, 64);
  RectTransform* rt = MakeRect("panel", root(), 0, 0, 200, 100);
  auto* img = rt->gameObject()->AddComponent<Image>();
  img->SetSprite(Sprite::Create(tex, Rect(0, 0, 64, 64), {0.5f, 0.5f}, 100, Vector4(16, 16, 16, 16)));
  img->SetType(Image::Type::Sliced);
  VertexHelper vh;
  img->PopulateMesh(vh, MeshContext{});
  // Nine pieces of two triangles make 54 vertices. This is an ASSERT because the lines below index
  // into the first run.
  ASSERT_EQ(vh.vertexCount(), 9u * 6u);
  const auto& v = vh.runs()[0].vertices;
  // The lower-left corner piece: 16 units of the rectangle, 16 texels of the sprite.
  EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, 16);
  EXPECT_FLOAT_EQ(v[2].uv.x, 0.25f);
  // The two borders need 32 units but have 20, so both shrink by 20/32 and 16 becomes 10.
  rt->SetSizeDelta({20, 100});  // narrower than both borders
  img->PopulateMesh(vh, MeshContext{});
  EXPECT_FLOAT_EQ(vh.runs()[0].vertices[2].position.x - vh.runs()[0].vertices[0].position.x, 10);
  img->SetFillCenter(false);
  rt->SetSizeDelta({200, 100});
  img->PopulateMesh(vh, MeshContext{});
  // Without the centre eight pieces remain. The helper is reused across calls, so the 48 also
  // shows that PopulateMesh replaces the old vertices instead of adding to them.
  EXPECT_EQ(vh.vertexCount(), 8u * 6u);
}

TEST_F(ImageTest, AlphaThresholdLetsHitsThroughTransparentPixels) {
  auto tex = std::make_shared<Texture>(2, 1);
  tex->SetPixel(0, 0, {255, 255, 255, 0});
  tex->SetPixel(1, 0, {255, 255, 255, 255});
  // Point filtering keeps each texel's alpha at 0 or 255, with no blend between the two. The
  // button spans 100 to 300, so the texels meet at x = 200, well away from both clicks.
  tex->filterMode = FilterMode::Point;
  int below = 0, shaped = 0;
  MakeButton("below", root(), 0, 0, 400, 400, &below);
  Button* b = MakeButton("shaped", root(), 100, 100, 200, 100, &shaped);
  auto* img = b->GetComponent<Image>();
  img->SetSprite(Sprite::FromTexture(tex));
  img->alphaHitTestMinimumThreshold = 0.5f;
  Click({120, 150});  // the transparent half
  Click({280, 150});
  EXPECT_EQ(below, 1);
  EXPECT_EQ(shaped, 1);
}

}  // namespace
}  // namespace zelv::test
