// The game read from a ZIP archive laid out as an APK (the build's ZelvAssets.zip),
// with the assets folder out of reach and no system fonts, as on a phone: the menu
// and the first map load whole, their language table, fonts, textures and the intro
// come from the archive, and nothing is missing.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/platform/ContentFile.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoDecoder.h"
#include "game/GameStart.h"
#include "game/fleet/Switcher.h"
#include "game/localization/LocalizationManager.h"
#include "support/LogCapture.h"

namespace zelv {
namespace {

class ContentArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::SetAssetsPath("/nonexistent/zelv-assets");
    Font::SetSystemFontsEnabled(false);
    std::string error;
    ASSERT_TRUE(ContentFile::UseArchive(ZELV_ASSETS_ARCHIVE, &error)) << error;
    // Templates read from the folder by an earlier test would hide a failed read here.
    SceneFile::ClearCaches();
  }
  void TearDown() override {
    ContentFile::UseArchive("");
    Application::SetAssetsPath("");
    Font::SetSystemFontsEnabled(true);
    SceneFile::ClearCaches();
  }
  void RunSeconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) world.RunFrame(0.02f);
  }
  std::vector<std::string> Problems() const {
    std::vector<std::string> out;
    for (const auto& m : log.messages) {
      if (m.type != LogType::Log) out.push_back(m.text);
    }
    return out;
  }

  World world;
  testing::LogCapture log;
};

TEST_F(ContentArchiveTest, TheMenuAndTheFirstMapLoadWholeFromTheArchive) {
  for (const char* scene : {"Menu", "FirstMap"}) {
    SCOPED_TRACE(scene);
    std::string error;
    ASSERT_TRUE(GameStart::Run(GameStartOptions::ForScene(scene), &error)) << error;
    RunSeconds(2);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
    EXPECT_EQ(world.loopExceptions(), 0);
    ASSERT_NE(LocalizationManager::instance, nullptr);
    EXPECT_TRUE(LocalizationManager::instance->isInitialized) << "the language file comes from the archive";
    // Every text draws with a shipped font read from the archive.
    int texts = 0;
    for (Text* t : FindObjectsOfType<Text>(true)) {
      auto font = t->usedFont();
      ASSERT_NE(font, nullptr) << t->gameObject()->name;
      EXPECT_EQ(font->filePath(FontStyle::Normal).rfind("fonts/", 0), 0u) << font->filePath(FontStyle::Normal);
      ++texts;
    }
    EXPECT_GT(texts, 10);
  }
  // The map's textures were decoded from the archive's PNGs.
  auto* switcher = FindObjectOfType<Switcher>();
  ASSERT_NE(switcher, nullptr);
  EXPECT_EQ(switcher->trams.size(), 11u);
  int textured = 0;
  for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>()) {
    const auto& m = r->sharedMaterial;
    textured += m && m->mainTexture() && m->mainTexture()->width() > 1;
  }
  EXPECT_GT(textured, 50);
}

TEST_F(ContentArchiveTest, TheIntroDecodesFromTheArchive) {
  // FFmpeg reads the stored entry through the content files, seeking as it likes.
  std::string error;
  auto decoder = VideoDecoder::Open("video/Intro.webm", &error);
  ASSERT_NE(decoder, nullptr) << error;
  EXPECT_EQ(decoder->width(), 640);
  EXPECT_EQ(decoder->height(), 360);
  std::vector<uint8_t> rgba;
  double seconds = -1;
  ASSERT_TRUE(decoder->Next(rgba, seconds, &error)) << error;
  EXPECT_EQ(rgba.size(), 640u * 360u * 4u);
  EXPECT_GE(seconds, 0);
}

}  // namespace
}  // namespace zelv
