/*
 * Checks how text is found, measured and laid out, using real glyphs rather than stubs. Labels are
 * built under the fixture's canvas, changed through their setters and then read back through
 * `layout()`, mostly with no frame run in between, so the layout has to reflect the latest setters
 * when it is asked for. Glyph boxes are in canvas units, while their UVs lead to pixels in the
 * font's atlas pages, and several tests compare the two. Character positions count code points,
 * which is why text passes through `Utf8` before it is sliced or generated directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextGenerator.h"
#include "engine/formats/Utf8.h"
#include "tests/engine/ui/UiFixture.h"

namespace zelv::test {
namespace {

class TextTest : public UiFixture {
 protected:
  // The box starts at the parent's lower-left corner, so layout coordinates start at 0. The size
  // of 20 is set explicitly because the numeric bounds in the tests depend on it.
  Text* MakeText(const std::string& s, float w, float h) {
    RectTransform* rt = MakeRect("text", root(), 0, 0, w, h);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetText(s);
    t->SetFontSize(20);
    return t;
  }
};

TEST_F(TextTest, TheDefaultFamilyHasCyrillicInAllStylesFromItsOwnFaces) {
  // The lookup ignores case, and `name()` reports the family's own spelling.
  auto font = Font::Find("dejavu sans");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->name(), "DejaVu Sans");
  EXPECT_EQ(Font::Find("DejaVu Sans"), font);  // one font per family
  EXPECT_EQ(Font::Find("No Such Family 42"), nullptr);
  EXPECT_NE(Font::CreateDynamicFontFromOSFont("No Such Family 42", 14), nullptr);  // falls back
  // Ё (U+0401) and ў (U+045E) lie outside the contiguous А to я range, so a font covering just
  // that range fails here. The cast prints a failing code point as a number.
  for (char32_t c : std::u32string(U"ЖЁщыў")) EXPECT_TRUE(font->HasCharacter(c)) << static_cast<uint32_t>(c);
  for (FontStyle s : {FontStyle::Normal, FontStyle::Bold, FontStyle::Italic, FontStyle::BoldAndItalic}) {
    EXPECT_FALSE(font->IsSynthesized(s)) << font->filePath(s);
  }
  // Distinct files show that bold is a face of its own and not the normal one served again.
  EXPECT_NE(font->filePath(FontStyle::Bold), font->filePath(FontStyle::Normal));
  // Bold glyphs are wider than normal ones.
  EXPECT_GT(font->GetGlyph(U'Ж', FontStyle::Bold, 32).advance, font->GetGlyph(U'Ж', FontStyle::Normal, 32).advance);
}

TEST_F(TextTest, CyrillicTextLaysOutGlyphByGlyphAndMeasures) {
  Text* t = MakeText("Привет, мир", 400, 100);
  const TextLayout& l = t->layout();
  EXPECT_FALSE(l.anyMissingGlyph);
  EXPECT_EQ(l.glyphs.size(), 10u);  // every character but the space has pixels
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_GT(t->preferredWidth(), 60);
  EXPECT_LT(t->preferredWidth(), 200);
  // Glyphs advance left to right inside the box, starting at its left edge.
  EXPECT_NEAR(l.glyphs.front().min.x, 0, 3);
  // The strict comparison also catches two glyphs placed at the same position.
  for (size_t i = 1; i < l.glyphs.size(); ++i) EXPECT_GT(l.glyphs[i].min.x, l.glyphs[i - 1].min.x);
  // Their pixels are in the font's atlas.
  const auto& pages = t->usedFont()->atlasPages();
  ASSERT_FALSE(pages.empty());
  const TextLayout::Glyph& p = l.glyphs.front();
  const Texture& page = *pages[p.page];
  // UVs are fractions of the page, so multiplying by its size gives pixel bounds; the upper bounds
  // are exclusive in the loops below.
  int x0 = static_cast<int>(p.uvMin.x * page.width()), x1 = static_cast<int>(p.uvMax.x * page.width());
  int y0 = static_cast<int>(p.uvMin.y * page.height()), y1 = static_cast<int>(p.uvMax.y * page.height());
  int covered = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) covered += page.GetPixel(x, y).a > 128 ? 1 : 0;
  }
  // The two legs and the bar of "П" cover a good part of its box, not all of it.
  EXPECT_GT(covered, (x1 - x0) * (y1 - y0) / 5);
  EXPECT_LT(covered, (x1 - x0) * (y1 - y0) * 4 / 5);
}

TEST_F(TextTest, PreferredHeightGrowsWithTheLines) {
  Text* t = MakeText("Скорость", 400, 30);
  float one = t->preferredHeight();
  EXPECT_GT(one, 18);
  EXPECT_LT(one, 30);
  t->SetText("Скорость\nМаршрут\nКоординаты");
  // Each line adds the same height, with nothing extra between lines.
  EXPECT_NEAR(t->preferredHeight(), 3 * one, 0.01f);
  // Wrapping at the width breaks between words.
  t->SetText("Состояние штанг подключены");
  t->rectTransform()->SetSizeDelta({120, 30});
  const TextLayout& l = t->layout();
  EXPECT_GE(l.lines.size(), 2u);
  // The preferred height counts every wrapped line, including those that the 30-unit box cuts.
  EXPECT_NEAR(t->preferredHeight(), l.lines.size() * one, 0.01f);
  for (const auto& line : l.lines) EXPECT_LE(line.width, 120.5f);
  // Line bounds index code points, so the text is decoded before slicing; as bytes, the nine
  // letters would take 18. The space at the break belongs to neither end of the first line.
  EXPECT_EQ(Utf8::Encode(Utf8::Decode(t->text()).substr(l.lines[0].start, l.lines[0].end - l.lines[0].start)),
            "Состояние");
  // Lines that do not fit the box are cut (the first line always shows).
  EXPECT_EQ(std::count_if(l.lines.begin(), l.lines.end(), [](auto& x) { return x.visible; }), 1);
  t->SetVerticalOverflow(VerticalWrapMode::Overflow);
  const TextLayout& all = t->layout();
  EXPECT_EQ(std::count_if(all.lines.begin(), all.lines.end(), [](auto& x) { return x.visible; }),
            static_cast<long>(all.lines.size()));
}

TEST_F(TextTest, AlignmentPlacesLinesInTheBox) {
  struct Case {
    TextAnchor anchor;
    float expectLeft;   // of the line, in the 300 x 100 box
    float expectTop;
  };
  // Tops are measured upwards from the bottom of the box: with h = 24, a centred line has its top
  // at (100 + 24) / 2 = 62 and a bottom-aligned one at 24.
  Text* t = MakeText("Тест", 300, 100);
  float w = t->preferredWidth(), h = t->preferredHeight();
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, 100},
      {TextAnchor::MiddleCenter, (300 - w) / 2, (100 + h) / 2},
      {TextAnchor::LowerRight, 300 - w, h},
  };
  for (const Case& c : cases) {
    t->SetAlignment(c.anchor);
    const TextLayout& l = t->layout();
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_NEAR(l.lines[0].x, c.expectLeft, 1.0f) << static_cast<int>(c.anchor);
    EXPECT_NEAR(l.lines[0].top, c.expectTop, 1.0f) << static_cast<int>(c.anchor);
  }
}

TEST_F(TextTest, ScaledCanvasesRenderSharperGlyphsOfTheSameSize) {
  Text* t = MakeText("Ширина", 400, 100);
  float unscaled = t->preferredWidth();
  canvas->SetScaleFactor(2);
  Frame();
  // Glyphs made at another pixel size may differ slightly in width, hence the 5 percent allowance.
  EXPECT_NEAR(t->preferredWidth(), unscaled, unscaled * 0.05f);
  const TextLayout& l = t->layout();
  ASSERT_FALSE(l.glyphs.empty());
  // Twice the pixels per canvas unit in the atlas.
  const auto& g = l.glyphs.front();
  // UV height times page height gives texels: a glyph 15 units tall must span 30 of them at scale
  // 2.
  float texels = (g.uvMax.y - g.uvMin.y) * t->usedFont()->atlasPages()[g.page]->height();
  EXPECT_NEAR(texels / (g.max.y - g.min.y), 2.0f, 0.01f);
}

TEST_F(TextTest, BestFitChoosesTheLargestSizeThatFits) {
  Text* t = MakeText("Очень длинная надпись", 100, 24);
  // Without wrapping the text stays on one line, so the 100-unit width limits the size.
  t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  t->SetResizeTextForBestFit(true);
  t->SetResizeTextMinSize(4);
  t->SetResizeTextMaxSize(60);
  const TextLayout& l = t->layout();
  EXPECT_GT(l.fontSizeUsed, 4);
  // Fitting ignores the label's own size of 20 and searches between 4 and 60.
  EXPECT_LT(l.fontSizeUsed, 20);
  EXPECT_LE(l.width, 100.5f);
}

// A label laid out again fills its last layout's buffers: nothing of a longer, wrapped
// or best-fitted text before it may stay behind.
TEST_F(TextTest, ALabelLaidOutAgainMatchesAFreshLayout) {
  Text* t = MakeText("", 120, 60);
  struct Step {
    const char* text;
    bool bestFit;
  };
  // The order matters: short and empty texts follow longer, wrapped or fitted ones, so leftovers
  // in the reused buffers would show up as extra entries or stale values.
  const Step steps[] = {
      {"Длинная надпись в несколько строк по ширине", false},
      {"42 км/ч", false},
      {"Очень длинная надпись", true},
      {"", false},
      {"Две\nстроки", true},
      {"Ж", false},
  };
  // Exact float comparison is intended, as both layouts come from the same inputs.
  auto sameGlyph = [](const TextLayout::Glyph& a, const TextLayout::Glyph& b) {
    return a.min == b.min && a.max == b.max && a.uvMin == b.uvMin && a.uvMax == b.uvMax && a.page == b.page &&
           a.charIndex == b.charIndex;
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    t->SetText(step.text);
    t->SetResizeTextForBestFit(step.bestFit);
    t->SetResizeTextMinSize(4);
    const TextLayout& again = t->layout();
    const TextLayout fresh =
        TextGenerator::Generate(Utf8::Decode(step.text), t->GetGenerationSettings(), t->rectTransform()->rect());
    EXPECT_EQ(again.fontSizeUsed, fresh.fontSizeUsed);
    EXPECT_EQ(again.width, fresh.width);
    EXPECT_EQ(again.height, fresh.height);
    EXPECT_EQ(again.anyMissingGlyph, fresh.anyMissingGlyph);
    // Sizes are asserted first so that the loops cannot index past the end of either layout.
    ASSERT_EQ(again.glyphs.size(), fresh.glyphs.size());
    for (size_t i = 0; i < fresh.glyphs.size(); ++i) EXPECT_TRUE(sameGlyph(again.glyphs[i], fresh.glyphs[i])) << i;
    ASSERT_EQ(again.chars.size(), fresh.chars.size());
    for (size_t i = 0; i < fresh.chars.size(); ++i) {
      EXPECT_EQ(again.chars[i].x, fresh.chars[i].x) << i;
      EXPECT_EQ(again.chars[i].line, fresh.chars[i].line) << i;
    }
    ASSERT_EQ(again.lines.size(), fresh.lines.size());
    for (size_t i = 0; i < fresh.lines.size(); ++i) {
      const auto &a = again.lines[i], &b = fresh.lines[i];
      EXPECT_TRUE(a.start == b.start && a.end == b.end && a.top == b.top && a.x == b.x && a.width == b.width &&
                  a.visible == b.visible)
          << i;
    }
  }
}

TEST(Utf8Test, MalformedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(Utf8::Decode("Жa"), std::u32string(U"Жa"));
  EXPECT_EQ(Utf8::Decode("\xD0"), std::u32string(U"\uFFFD"));          // cut short
  // Read leniently, these two bytes would give "/" (U+002F). Each rejected byte yields its own
  // replacement character.
  EXPECT_EQ(Utf8::Decode("\xC0\xAF"), std::u32string(U"\uFFFD\uFFFD")); // overlong
  EXPECT_EQ(Utf8::Decode("\xED\xA0\x80"), std::u32string(U"\uFFFD\uFFFD\uFFFD"));  // surrogate
  EXPECT_EQ(Utf8::Encode(U"Ёж😀"), "Ёж😀");
}

}  // namespace
}  // namespace zelv::test
