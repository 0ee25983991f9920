// With the system's fonts out of reach (as on Android, where there is no fontconfig),
// every family the game names is drawn from the fonts shipped in its content.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Font.h"

namespace zelv {
namespace {

class BundledFontsTest : public ::testing::Test {
 protected:
  void SetUp() override { Font::SetSystemFontsEnabled(false); }
  void TearDown() override { Font::SetSystemFontsEnabled(true); }
};

TEST_F(BundledFontsTest, TheGamesFamiliesComeFromItsOwnFilesInEveryStyle) {
  EXPECT_FALSE(Font::systemFontsEnabled());
  const struct {
    std::string family;
    FontStyle style;
    std::string file;
    bool madeUp;
  } cases[] = {
      {"DejaVu Sans", FontStyle::Normal, "fonts/DejaVuSans.ttf", false},
      {"DejaVu Sans", FontStyle::Bold, "fonts/DejaVuSans-Bold.ttf", false},
      {"DejaVu Sans", FontStyle::Italic, "fonts/DejaVuSans-Oblique.ttf", false},
      {"DejaVu Sans", FontStyle::BoldAndItalic, "fonts/DejaVuSans-BoldOblique.ttf", false},
      {"dejavu sans condensed", FontStyle::Normal, "fonts/DejaVuSansCondensed.ttf", false},
      {"DejaVu Sans Condensed", FontStyle::Bold, "fonts/DejaVuSansCondensed-Bold.ttf", false},
      // No face of its own: slanted from the normal one, or from the bold one.
      {"DejaVu Sans Condensed", FontStyle::Italic, "fonts/DejaVuSansCondensed.ttf", true},
      {"DejaVu Sans Condensed", FontStyle::BoldAndItalic, "fonts/DejaVuSansCondensed-Bold.ttf", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family + " " + std::to_string(static_cast<int>(c.style)));
    auto font = Font::Find(c.family);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->filePath(c.style), c.file);
    EXPECT_EQ(font->IsSynthesized(c.style), c.madeUp);
    // Russian, Ukrainian, Belarusian, German and Polish letters are all there.
    for (char32_t ch : std::u32string(U"ЖЁщыўїґÄßąłż")) {
      EXPECT_FALSE(font->GetGlyph(ch, c.style, 24).missing) << static_cast<uint32_t>(ch);
    }
  }
  EXPECT_EQ(Font::GetDefault(), Font::Find("DejaVu Sans"));
  EXPECT_EQ(Font::GetBundledFontNames(), (std::vector<std::string>{"DejaVu Sans", "DejaVu Sans Condensed"}));
}

TEST_F(BundledFontsTest, WithoutSystemFontsOtherFamiliesFallBackToTheGamesOwn) {
  // Installed on this machine, but not shipped: out of reach now.
  EXPECT_EQ(Font::Find("DejaVu Serif"), nullptr);
  EXPECT_EQ(Font::CreateDynamicFontFromOSFont("DejaVu Serif", 14), Font::GetDefault());
  // A character none of the shipped fonts has is drawn as the font's missing box;
  // with the system's fonts back, an installed font may have it.
  auto font = Font::Find("DejaVu Sans");
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->GetGlyph(U'中', FontStyle::Normal, 24).missing);
  Font::SetSystemFontsEnabled(true);
  EXPECT_NE(Font::Find("DejaVu Serif"), nullptr) << "installed fonts are the desktop's fallback";
}

}  // namespace
}  // namespace zelv
