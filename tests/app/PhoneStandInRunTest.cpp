// The program run as a phone runs it: the content from an archive in an APK's layout
// with the assets folder out of reach, and fontconfig knowing no font at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Application.h"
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

TEST_F(PhoneStandInRunTest, AnArchiveThatCannotBeReadEndsTheRunWithStatus2) {
  std::ofstream(dir / "Broken.apk") << "not an archive";
  auto r = testing::RunProgram({"--headless", "--frames", "2", "--assets-archive", (dir / "Broken.apk").string()}, env);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--assets-archive: " + (dir / "Broken.apk").string()), std::string::npos) << r.err;
}

}  // namespace
}  // namespace zelv
