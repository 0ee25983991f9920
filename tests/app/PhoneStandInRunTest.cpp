// The program run as a phone runs it: the content from an archive in an APK's layout
// with the assets folder out of reach, and fontconfig knowing no font at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Application.h"
#include "engine/render/Texture.h"
#include "support/ProgramRun.h"

namespace zelv {
namespace {

namespace fs = std::filesystem;

class PhoneStandInRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(Application::persistentDataPath()).parent_path() / "phone-run" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A fontconfig that knows no folder of fonts: as if it were not there.
    std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    env = {"ZELV_ASSETS_DIR=/nonexistent/zelv-assets", "FONTCONFIG_FILE=" + (dir / "fonts.conf").string()};
  }
  fs::path dir;
  std::vector<std::string> env;
};

TEST_F(PhoneStandInRunTest, TheGameRunsFromTheArchiveWithItsOwnFontsOnly) {
  const std::string shot = (dir / "menu.png").string();
  const struct {
    std::vector<std::string> args;
  } runs[] = {
      {{"--offscreen", "--scene", "Menu", "--frames", "120", "--screenshot", shot}},
      {{"--headless", "--scene", "FirstMap", "--seconds", "3"}},
  };
  for (const auto& run : runs) {
    std::vector<std::string> args = {"--assets-archive", ZELV_ASSETS_ARCHIVE, "--data-dir", (dir / "data").string()};
    args.insert(args.end(), run.args.begin(), run.args.end());
    SCOPED_TRACE(run.args[2]);
    auto r = testing::RunProgram(args, env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(" 0 errors, 0 exceptions"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("[WARNING]"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[ERROR]"), std::string::npos) << r.err;
  }
  EXPECT_GT(fs::file_size(shot), 10000u) << "a picture of the menu, texts included";
}

// A phone draws through OpenGL ES 3.0: `--gles` takes that path on the desktop, and
// the first map looks the same through it as through OpenGL 3.3.
TEST_F(PhoneStandInRunTest, TheEsPathDrawsTheFirstMapAsDesktopGLDoes) {
  std::shared_ptr<Texture> pictures[2];
  for (int es = 0; es < 2; ++es) {
    SCOPED_TRACE(es ? "OpenGL ES" : "OpenGL");
    const std::string shot = (dir / (es ? "es.png" : "gl.png")).string();
    std::vector<std::string> args = {"--offscreen", "--scene", "FirstMap", "--frames", "34", "--frame-time", "0.1", "--seed", "7",
                                     "--size", "480x270", "--stats", "--screenshot", shot,
                                     "--data-dir", (dir / (es ? "es" : "gl")).string()};
    if (es) args.push_back("--gles");
    auto r = testing::RunProgram(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("(OpenGL ES 3") != std::string::npos, es == 1) << r.out;
    std::string error;
    pictures[es] = Texture::LoadPNG(shot, &error);
    ASSERT_NE(pictures[es], nullptr) << error;
  }
  ASSERT_EQ(pictures[0]->width(), pictures[1]->width());
  ASSERT_EQ(pictures[0]->height(), pictures[1]->height());
  int differ = 0;
  const int w = pictures[0]->width(), h = pictures[0]->height();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Color32 a = pictures[0]->GetPixel(x, y), b = pictures[1]->GetPixel(x, y);
      differ += std::abs(a.r - b.r) > 8 || std::abs(a.g - b.g) > 8 || std::abs(a.b - b.b) > 8;
    }
  }
  EXPECT_LT(differ, w * h / 200) << differ << " of " << w * h << " pixels differ";
}

TEST_F(PhoneStandInRunTest, AnArchiveThatCannotBeReadEndsTheRunWithStatus2) {
  std::ofstream(dir / "Broken.apk") << "not an archive";
  auto r = testing::RunProgram({"--headless", "--frames", "2", "--assets-archive", (dir / "Broken.apk").string()}, env);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--assets-archive: " + (dir / "Broken.apk").string()), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zelv
