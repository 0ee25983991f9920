/*
 * Checks the quality settings, which are reached through static calls but belong to the living
 * World, so each test creates one first. Setting a level overwrites the detailed values, and
 * detailed setters then change single ones. The tests cover the values of each level, the reset
 * with a new World, the conversion of shadow names to text and back, the limits on out-of-range
 * input and the choice of anisotropic level for a texture.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/QualitySettings.h"

namespace zelv {
namespace {

TEST(QualitySettings, SixNamedLevelsSetTheirDetailedValues) {
  World world;
  EXPECT_EQ(QualitySettings::names(),
            (std::vector<std::string>{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}));
  // One row for each level, in the order of the names above; the index into rows is the level
  // number.
  struct Row {
    int vSync, msaa, texRes;
    ShadowQuality shadows;
    ShadowResolution res;
    int mapSize;
    int grassAniso;  // what a texture asking for 8 gets
    int softTaps;
  };
  // The values the graphics screen's presets expect of the levels.
  const Row rows[] = {
      // Anisotropic filtering only where a graphics processor runs it cheaply.
      // Four-tap soft shadows likewise (one filtered tap below).
      {0, 0, 3, ShadowQuality::Disable, ShadowResolution::Low, 512, 1, 1},
      {0, 0, 2, ShadowQuality::HardOnly, ShadowResolution::Low, 512, 1, 1},
      {0, 0, 1, ShadowQuality::All, ShadowResolution::Medium, 1024, 1, 1},
      {0, 0, 0, ShadowQuality::All, ShadowResolution::Medium, 1024, 1, 1},
      {1, 0, 0, ShadowQuality::All, ShadowResolution::High, 2048, 8, 4},
      {1, 0, 0, ShadowQuality::All, ShadowResolution::VeryHigh, 4096, 16, 4},
  };
  for (int level = 0; level < 6; ++level) {
    QualitySettings::SetAntiAliasing(8);  // detailed changes are overwritten by a level
    QualitySettings::SetQualityLevel(level);
    const Row& r = rows[level];
    EXPECT_EQ(QualitySettings::GetQualityLevel(), level);
    EXPECT_EQ(QualitySettings::vSyncCount(), r.vSync) << level;
    EXPECT_EQ(QualitySettings::antiAliasing(), r.msaa) << level;
    EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), r.texRes) << level;
    EXPECT_EQ(QualitySettings::shadows(), r.shadows) << level;
    EXPECT_EQ(QualitySettings::shadowResolution(), r.res) << level;
    EXPECT_EQ(QualitySettings::shadowMapSize(), r.mapSize) << level;
    // A texture asking for 8 gets 1 on levels 0 to 3, its own 8 on level 4, and 16 on level 5,
    // where the level raises it above what was asked.
    EXPECT_EQ(QualitySettings::EffectiveAnisoLevel(8), r.grassAniso) << level;
    EXPECT_EQ(QualitySettings::softShadowTaps(), r.softTaps) << level;
  }
  // Levels outside 0 to 5 are clamped rather than refused: 17 becomes 5 and -2 becomes 0.
  QualitySettings::SetQualityLevel(17);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
  QualitySettings::SetQualityLevel(-2);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST(QualitySettings, EachWorldStartsAtHigh) {
  {
    // This World is gone before the next one starts, so a level of 0 left behind would show up
    // below.
    World world;
    QualitySettings::SetQualityLevel(0);
  }
  World world;
  // Level 3 is "High" in the list of names, counted from 0.
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
  EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::All);
}

TEST(QualitySettings, ShadowNamesAreTheStoredTexts) {
  World world;
  for (ShadowQuality q : {ShadowQuality::Disable, ShadowQuality::HardOnly, ShadowQuality::All}) {
    ShadowQuality back = ShadowQuality::All;
    // The parser reports success through its result and writes the value through its second
    // argument.
    ASSERT_TRUE(QualitySettings::ParseShadowQuality(QualitySettings::ShadowQualityName(q), back));
    EXPECT_EQ(back, q);
  }
  for (ShadowResolution r : {ShadowResolution::Low, ShadowResolution::Medium, ShadowResolution::High,
                             ShadowResolution::VeryHigh}) {
    ShadowResolution back = ShadowResolution::Low;
    ASSERT_TRUE(QualitySettings::ParseShadowResolution(QualitySettings::ShadowResolutionName(r), back));
    EXPECT_EQ(back, r);
  }
  // The round trip above would also pass if both directions used a different spelling, so the
  // exact text is pinned for one name of each kind.
  EXPECT_STREQ(QualitySettings::ShadowQualityName(ShadowQuality::HardOnly), "HardOnly");
  EXPECT_STREQ(QualitySettings::ShadowResolutionName(ShadowResolution::VeryHigh), "VeryHigh");
  // Stored texts that are not names leave the value alone.
  ShadowQuality q = ShadowQuality::HardOnly;
  // Matching respects case: the stored name begins with a capital.
  EXPECT_FALSE(QualitySettings::ParseShadowQuality("all", q));
  EXPECT_FALSE(QualitySettings::ParseShadowQuality("", q));
  EXPECT_EQ(q, ShadowQuality::HardOnly);
  ShadowResolution r = ShadowResolution::High;
  // With a space it is the name of a quality level; the shadow resolution is stored as "VeryHigh".
  EXPECT_FALSE(QualitySettings::ParseShadowResolution("Very High", r));
  EXPECT_EQ(r, ShadowResolution::High);
}

TEST(QualitySettings, OutOfRangeValuesGoToTheNearestAllowed) {
  World world;
  // Pairs of asked and resulting sample counts. The result is the largest of 0, 2, 4 and 8 that
  // does not exceed the request, so 3 gives 2 and 5 gives 4; negative requests give 0 and those
  // above 8 give 8.
  const std::pair<int, int> msaa[] = {{-1, 0}, {1, 0}, {2, 2}, {3, 2}, {5, 4}, {8, 8}, {16, 8}};
  for (auto [asked, got] : msaa) {
    QualitySettings::SetAntiAliasing(asked);
    EXPECT_EQ(QualitySettings::antiAliasing(), got) << asked;
  }
  // The limit is held between 0 and 3.
  QualitySettings::SetGlobalTextureMipmapLimit(7);
  EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), 3);
  QualitySettings::SetGlobalTextureMipmapLimit(-1);
  EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), 0);
  // Zero would leave no image to draw into; the scale stops at a quarter.
  QualitySettings::SetRenderScale(0.0f);
  EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 0.25f);
}

TEST(QualitySettings, AnisotropicLevelPerTextureFollowsTheMode) {
  World world;
  struct Case {
    AnisotropicFiltering mode;
    int minLevel, maxLevel, texture, expected;
  };
  const Case cases[] = {
      {AnisotropicFiltering::Disable, 1, 16, 8, 1},
      {AnisotropicFiltering::Enable, 1, 16, 8, 8},
      {AnisotropicFiltering::Enable, 1, 16, 0, 1},
      // Forced on with the level as minimum and 16 as maximum: every texture gets at least it.
      {AnisotropicFiltering::ForceEnable, 4, 16, 1, 4},
      {AnisotropicFiltering::ForceEnable, 4, 16, 9, 9},
      {AnisotropicFiltering::ForceEnable, 16, 16, 2, 16},
      {AnisotropicFiltering::ForceEnable, 2, 4, 16, 4},
  };
  // Under ForceEnable the texture's own level is clamped between the two limits: with 4 and 16, a
  // level of 1 becomes 4 and 9 stays 9, while with 2 and 4 a level of 16 drops to 4. Under Enable
  // the texture keeps its level, but never goes below 1.
  for (const Case& c : cases) {
    QualitySettings::SetAnisotropicFiltering(c.mode);
    QualitySettings::SetGlobalAnisotropicFilteringLimits(c.minLevel, c.maxLevel);
    EXPECT_EQ(QualitySettings::EffectiveAnisoLevel(c.texture), c.expected)
        << static_cast<int>(c.mode) << " " << c.minLevel << ".." << c.maxLevel << " texture " << c.texture;
  }
}

}  // namespace
}  // namespace zelv
