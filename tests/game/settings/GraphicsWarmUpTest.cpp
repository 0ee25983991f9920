// The first start's graphics level: which level a set of measured frame times gives,
// that a stored level comes back whole through the graphics screen's own start, and
// the warm-up over a device that draws nothing (so every level fits a generous budget
// and none fits a budget of nothing), once only, never on the null device.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/QualitySettings.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "game/settings/GraphicsWarmUp.h"
#include "game/settings/QualitySettingsMenu.h"
#include "tests/game/settings/SettingsTestSupport.h"

namespace zelv {
namespace {

// Takes every frame and draws nothing: what the render system hands it is counted.
class CountingDevice : public RenderDevice {
 public:
  struct Counts {
    int frames = 0;
    size_t mostGroups = 0;
    bool shadows = false;
  };
  explicit CountingDevice(Counts& c) : c_(c) { caps_.name = "counting"; }
  DeviceCaps caps() const override { return caps_; }
  void BeginFrame(const FrameSetup&) override { ++c_.frames; }
  void RenderView(const ViewSetup& v) override {
    c_.mostGroups = std::max(c_.mostGroups, v.opaque.size() + v.transparent.size());
    c_.shadows = c_.shadows || v.shadow.enabled;
  }
  void DrawOverlay(const OverlayBatch&) override {}
  void EndFrame() override {}
  bool ReadScreen(Texture&) override { return false; }
  bool ReadRenderTexture(RenderTexture&) override { return false; }

 private:
  Counts& c_;
  DeviceCaps caps_;
};

class GraphicsWarmUpTest : public testing::SettingsFixture {
 protected:
  CountingDevice::Counts counts;
  void UseCountingDevice() {
    world->Service<RenderSystem>().SetDevice(std::make_unique<CountingDevice>(counts));
  }
};

TEST_F(GraphicsWarmUpTest, TheHighestLevelOfAnUnbrokenRunWithinTheBudgetIsPicked) {
  struct Case {
    std::vector<double> ms;
    int level;
  } cases[] = {
      {{4, 5, 6, 7, 30, 40}, 3},      // a software renderer: anisotropic filtering is too dear
      {{1, 1, 1, 1, 2, 2}, 5},        // a graphics processor runs everything
      {{20, 30, 40, 50, 60, 70}, 0},  // nothing fits: the lowest
      {{4, 14, -1, -1, -1, -1}, 0},   // measured up to the first level over the budget
      {{4, 5, 20, 6, 6, 6}, 1},       // a level over the budget ends the run
      {{13, 13.5}, 0},                // the budget itself fits
      {{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GraphicsWarmUp::PickLevel(c.ms, 13.0), c.level) << ::testing::PrintToString(c.ms);
}

TEST_F(GraphicsWarmUpTest, AStoredLevelComesBackWholeThroughTheGraphicsScreensStart) {
  for (int level = 0; level < static_cast<int>(QualitySettings::levels().size()); ++level) {
    const QualityLevel l = QualitySettings::levels()[static_cast<size_t>(level)];
    GraphicsWarmUp::StoreLevel(level);
    EXPECT_FALSE(GraphicsWarmUp::FirstStart());
    Restart();  // a fresh world starts at the default level
    QualitySettingsMenu::RestoreStoredSettings();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), level);
    EXPECT_EQ(QualitySettings::vSyncCount(), l.vSyncCount) << level;
    EXPECT_EQ(QualitySettings::antiAliasing(), l.antiAliasing) << level;
    EXPECT_EQ(QualitySettings::globalTextureMipmapLimit(), l.globalTextureMipmapLimit) << level;
    EXPECT_EQ(QualitySettings::shadows(), l.shadows) << level;
    EXPECT_EQ(QualitySettings::shadowResolution(), l.shadowResolution) << level;
    // Not the screen's fresh-install 16: the level's own anisotropic filtering.
    EXPECT_EQ(FilePrefs::GetInt("aniso", -1), l.anisoLevel) << level;
    EXPECT_EQ(QualitySettings::EffectiveAnisoLevel(1), std::max(1, l.anisoLevel)) << level;
    EXPECT_EQ(QualitySettings::EffectiveAnisoLevel(8), l.anisoLevel == 0 ? 1 : std::max(8, l.anisoLevel)) << level;
  }
}

TEST_F(GraphicsWarmUpTest, AFirstStartMeasuresEachLevelOnTheProbeAndStoresTheOneThatFits) {
  UseCountingDevice();
  ASSERT_TRUE(GraphicsWarmUp::FirstStart());
  EXPECT_EQ(GraphicsWarmUp::RunOnFirstStart(true, 1e9), 5) << "a device that draws nothing runs every level";
  EXPECT_GT(counts.mostGroups, 100u) << "the probe's many separate draws reached the device";
  EXPECT_TRUE(counts.shadows);
  EXPECT_EQ(FilePrefs::GetInt("QualityLevel", -1), 5);
  EXPECT_EQ(FilePrefs::GetString("shadowRes"), "VeryHigh");
  EXPECT_EQ(FilePrefs::GetInt("aniso", -1), QualitySettings::levels()[5].anisoLevel);
  bool logged = false;
  for (const auto& m : log.messages) logged = logged || m.text.find("Первый запуск: уровень графики \"Ultra\" по замерам кадра") == 0;
  EXPECT_TRUE(logged);
  EXPECT_EQ(GameObject::Find("GraphicsProbe"), nullptr) << "the probe is gone";
  EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::DefaultLevel()) << "the stored level applies later";

  // The next start measures nothing.
  const int frames = counts.frames;
  EXPECT_EQ(GraphicsWarmUp::RunOnFirstStart(true, 1e9), -1);
  EXPECT_EQ(counts.frames, frames);
}

TEST_F(GraphicsWarmUpTest, OverBudgetAtTheLowestLevelTheLowestIsStoredAfterOneLevel) {
  UseCountingDevice();
  EXPECT_EQ(GraphicsWarmUp::RunOnFirstStart(true, 0.0), 0);
  EXPECT_EQ(FilePrefs::GetString("shadowQuality"), "Disable");
  EXPECT_EQ(FilePrefs::GetInt("texRes", -1), 3);
  EXPECT_LT(counts.frames, 20) << "one level measured, a few frames";
}

TEST_F(GraphicsWarmUpTest, WithoutMeasuringOrWithoutADeviceNothingIsDrawn) {
  EXPECT_EQ(GraphicsWarmUp::RunOnFirstStart(true, 1e9), -1) << "the null device measures nothing";
  EXPECT_TRUE(GraphicsWarmUp::FirstStart());
  UseCountingDevice();
  EXPECT_EQ(GraphicsWarmUp::RunOnFirstStart(false), QualitySettings::DefaultLevel());
  EXPECT_EQ(counts.frames, 0);
  EXPECT_EQ(FilePrefs::GetInt("aniso", -1), QualitySettings::levels()[QualitySettings::DefaultLevel()].anisoLevel);
}

}  // namespace
}  // namespace zelv
