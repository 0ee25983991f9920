// The graphics screen over a settings file of its own: the render scale from the
// stored screen size, the presets, the apply and revert buttons, and the stored values
// applied again at the next start, all on the engine's quality settings.
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/render/QualitySettings.h"
#include "game/settings/QualitySettingsMenu.h"
#include "tests/game/settings/SettingsTestSupport.h"

namespace zelv {
namespace {

// Builds the graphics screen from bare controls and checks that the controls, the engine's quality
// settings and the stored keys change together or apart as they should. A new render scale is
// stored and applied at once; a preset changes the engine and the controls; detailed choices wait
// for the apply button, which also stores; revert goes back to the level's values without storing.
// Keys must be set before Graphics(), since the screen reads them as it starts. Restart stands for
// the next launch, after which RestoreStoredSettings brings the stored values back.
class QualitySettingsMenuTest : public testing::SettingsFixture {
 protected:
  // The screen's start sets the target frame rate to 60 in the static Screen, so it is put back
  // here or later tests would inherit it.
  void TearDown() override {
    Screen::SetTargetFrameRate(-1);
    SettingsFixture::TearDown();
  }
  QualitySettingsMenu* Graphics() {
    GameObject* g = MakeScreen("Graphics");
    auto* s = g->AddComponent<QualitySettingsMenu>();
    s->resolutionScale = MakeDropdown("ResolutionScale", 1);
    s->qualityPreset = MakeDropdown("Preset", 1);
    s->antiAliasing = MakeDropdown("AntiAliasing", 1);
    s->shadowQuality = MakeDropdown("Shadows", 1);
    s->shadowRes = MakeDropdown("ShadowResolution", 1);
    s->textureRes = MakeDropdown("Textures", 1);
    s->anisotropic = MakeDropdown("Anisotropic", 1);
    s->applyButton = GameObject::CreateWith<RectTransform>("Apply")->AddComponent<Button>();
    s->revertButton = GameObject::CreateWith<RectTransform>("Revert")->AddComponent<Button>();
    // Made switched on, so that finding it off later proves the screen turned it off itself.
    s->vSyncToggle = MakeToggle("VSync", true);
    s->fullscreenToggle = MakeToggle("FullScreen");
    // Opened only when every control is assigned; the frame after it lets the screen's start run
    // and fill the option lists.
    Open(g);
    Frame();
    return s;
  }
  // Matches part of a message, so text around the expected words does not matter.
  bool Logged(const std::string& text) const {
    for (const auto& m : log.messages) {
      if (m.text.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(QualitySettingsMenuTest, TheRenderSizeIsAShareOfTheStoredScreenSize) {
  struct Case {
    int w, h, percent, outW, outH;
  } cases[] = {{1080, 2400, 50, 540, 1200}, {1080, 2400, 95, 1026, 2280}, {1280, 720, 100, 1280, 720},
               {1280, 720, 25, 320, 180}, {2400, 1080, 35, 840, 378}};
  // Both sides are scaled by the same percentage: 1080x2400 at 95 % gives 1026x2280. Every case
  // here comes out whole, so none of them pins down a rounding rule.
  for (const Case& c : cases) {
    int w = 0, h = 0;
    QualitySettingsMenu::ScaledSize(c.w, c.h, c.percent, w, h);
    EXPECT_EQ(w, c.outW) << c.w << "x" << c.h << " at " << c.percent << "%";
    EXPECT_EQ(h, c.outH) << c.w << "x" << c.h << " at " << c.percent << "%";
  }
}

TEST_F(QualitySettingsMenuTest, AtItsStartTheScreenAppliesTheStoredScaleAsTheRenderScaleAndForcesAnisoOnAFreshInstall) {
  FilePrefs::SetInt("OriginalWidth", 1080);
  FilePrefs::SetInt("OriginalHeight", 2400);
  FilePrefs::SetInt("Resolution", 10);  // 50 %
  // Remembered before the screen opens, so the check holds whichever mode the test runs in.
  const bool fullScreen = Screen::fullScreen();
  QualitySettingsMenu* menu = Graphics();
  EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 0.5f);
  EXPECT_TRUE(Logged("Установлено разрешение экрана: 540x1200"));
  EXPECT_EQ(Screen::fullScreen(), fullScreen) << "the window is never forced into full screen";
  // Option n stands for 100 - 5n percent: 16 options run from 100 % at 0 to 25 % at 15, and the
  // stored 10 is 50 %.
  ASSERT_EQ(menu->resolutionScale->options.size(), 16u);
  EXPECT_EQ(menu->resolutionScale->options.front().text, "100%");
  EXPECT_EQ(menu->resolutionScale->options.back().text, "25%");
  EXPECT_EQ(menu->resolutionScale->value(), 10);
  EXPECT_EQ(Screen::targetFrameRate(), 60);
  EXPECT_FALSE(menu->vSyncToggle->isOn());
  EXPECT_FALSE(menu->vSyncToggle->interactable());
  // No "aniso" key was stored in this test, which makes it a fresh install: filtering is forced on
  // with a minimum level of 16.
  EXPECT_EQ(QualitySettings::anisotropicFiltering(), AnisotropicFiltering::ForceEnable);
  EXPECT_EQ(QualitySettings::anisotropicMinLevel(), 16);
  EXPECT_EQ(menu->qualityPreset->options.size(), QualitySettings::names().size());
  // Every step of the scale is stored and applied at once.
  menu->resolutionScale->SetValue(3);
  // Step 3 is 100 - 15 = 85 %.
  EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 0.85f);
  EXPECT_EQ(FilePrefs::GetInt("Resolution", -1), 3);
}

TEST_F(QualitySettingsMenuTest, APresetTakesEffectAtOnceButOnlyApplyStoresAndTheNextStartRestoresIt) {
  FilePrefs::SetInt("Resolution", 6);  // 70 %
  QualitySettingsMenu* menu = Graphics();
  menu->qualityPreset->SetValue(0);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable);
  EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), 3) << "three halvings at once";
  EXPECT_EQ(QualitySettings::anisotropicFiltering(), AnisotropicFiltering::Disable);
  EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 0.7f) << "the player's resolution choice stays";
  EXPECT_EQ(menu->shadowQuality->value(), 0);
  EXPECT_EQ(menu->textureRes->value(), 3);
  EXPECT_FALSE(FilePrefs::HasKey("shadowQuality")) << "a preset is not stored";

  // Without applying, the next start restores what was stored (nothing: the defaults).
  Restart();
  QualitySettingsMenu::RestoreStoredSettings();
  EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::All);

  // The earlier menu pointer belonged to the world that Restart replaced, so the screen is built
  // anew.
  menu = Graphics();
  menu->qualityPreset->SetValue(0);
  menu->applyButton->onClick.Invoke();
  EXPECT_EQ(FilePrefs::GetString("shadowQuality"), "Disable");
  EXPECT_EQ(FilePrefs::GetString("shadowRes"), "Low");
  EXPECT_EQ(FilePrefs::GetInt("texRes", -1), 3);
  // A stored 0 means off and is not the same as a missing key, for which the screen forces 16.
  // Reading with -1 as the default tells the two apart.
  EXPECT_EQ(FilePrefs::GetInt("aniso", -1), 0) << "anisotropic off, as the preset left it";
  Restart();  // a fresh world starts at the engine's default level
  // Makes sure the new world does not already have the preset's values; otherwise the checks below
  // would pass even if nothing was restored.
  ASSERT_EQ(QualitySettings::shadows(), ShadowQuality::All);
  QualitySettingsMenu::RestoreStoredSettings();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable);
  EXPECT_EQ(QualitySettings::shadowResolution(), ShadowResolution::Low);
  EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), 3);
  EXPECT_EQ(QualitySettings::anisotropicFiltering(), AnisotropicFiltering::Disable);
  EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 0.7f);
}

TEST_F(QualitySettingsMenuTest, DetailedChoicesApplyTogetherAndRevertBringsBackThePresetsWithoutStoring) {
  QualitySettingsMenu* menu = Graphics();
  menu->antiAliasing->SetValue(2);    // 4x
  menu->anisotropic->SetValue(2);     // 4x
  menu->shadowRes->SetValue(3);       // VeryHigh
  menu->textureRes->SetValue(1);
  // The four choices above have changed only the controls so far; the engine keeps its old value.
  EXPECT_EQ(QualitySettings::antiAliasing(), 0) << "nothing before the apply button";
  menu->applyButton->onClick.Invoke();
  EXPECT_EQ(QualitySettings::antiAliasing(), 4);
  EXPECT_EQ(QualitySettings::shadowResolution(), ShadowResolution::VeryHigh);
  EXPECT_EQ(QualitySettings::anisotropicMinLevel(), 4);
  // Anti-aliasing and anisotropic filtering are stored as their factor, so option 2 is written as
  // 4. The texture choice is stored as the option's own number, 1.
  EXPECT_EQ(FilePrefs::GetInt("aliasing", -1), 4);
  EXPECT_EQ(FilePrefs::GetInt("aniso", -1), 4);
  EXPECT_EQ(FilePrefs::GetInt("texRes", -1), 1);
  // The level in use is "High" (3): revert sets its values and shows them, storing nothing.
  menu->revertButton->onClick.Invoke();
  EXPECT_EQ(QualitySettings::shadowResolution(), ShadowResolution::Medium);
  EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), 0);
  // The controls follow the engine: Medium is option 1, where the dropdown stood at 3 before.
  EXPECT_EQ(menu->shadowRes->value(), 1);
  EXPECT_EQ(menu->antiAliasing->value(), 0);
  EXPECT_EQ(menu->anisotropic->value(), 0);
  // The applied values are still in the store, so after a revert the screen and the store differ
  // until the next apply.
  EXPECT_EQ(FilePrefs::GetString("shadowRes"), "VeryHigh");
  EXPECT_EQ(FilePrefs::GetInt("aliasing", -1), 4);
}

TEST_F(QualitySettingsMenuTest, ADamagedStoredShadowNameIsReportedAndTheScreenStillBuilds) {
  FilePrefs::SetString("shadowQuality", "Blurry");
  // Two keys are damaged at once, so the second message shows that the first bad name does not
  // stop the reading.
  FilePrefs::SetString("shadowRes", "Huge");
  QualitySettingsMenu* menu = Graphics();
  EXPECT_TRUE(Logged("shadowQuality: неизвестное значение \"Blurry\""));
  EXPECT_TRUE(Logged("shadowRes: неизвестное значение \"Huge\""));
  EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::All) << "the engine's value stays";
  // The option counts show that every list was still filled after the bad names.
  EXPECT_EQ(menu->shadowQuality->options.size(), 3u);
  EXPECT_EQ(menu->textureRes->options.size(), 4u);
  EXPECT_EQ(menu->anisotropic->options.size(), 5u);
  // With no usable stored name the control shows the engine's own value: All is the last of the
  // three options, index 2.
  EXPECT_EQ(menu->shadowQuality->value(), 2);
}

}  // namespace
}  // namespace zelv
