// A screenshot taken with a fixed seed and frame count is the same picture, byte for
// byte, however often it is taken: the simulation's choices come from the seed, and
// the order of the draws from the content, never from where things lie in memory.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Application.h"
#include "support/ProgramRun.h"

namespace zelv {
namespace {

namespace fs = std::filesystem;

TEST(RepeatableScreenshotTest, TheCityWithOneSeedGivesTheSamePngEveryRun) {
  const fs::path dir = fs::path(Application::persistentDataPath()).parent_path() / "repeatable-shot";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Each run lies at other addresses. Where the city's view holds two surfaces at one
  // depth the draw order picks the pixel: ordered by address, two runs gave two
  // pictures about half the time, so three runs, each with a data folder of its own.
  std::string first;
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const std::string shot = (dir / ("city" + std::to_string(run) + ".png")).string();
    auto r = testing::RunProgram({"--offscreen", "--scene", "CityMap", "--seed", "1", "--frames", "34", "--frame-time",
                                  "0.1", "--screenshot", shot, "--data-dir", (dir / ("data" + std::to_string(run))).string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string png = testing::ReadWhole(shot);
    ASSERT_GT(png.size(), 10000u);
    if (run == 0) {
      first = png;
    } else {
      EXPECT_TRUE(png == first) << "run " << run << " drew another picture than run 0";
    }
  }
}

}  // namespace
}  // namespace zelv
