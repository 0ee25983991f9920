// A scripted player run of the real program: drive to the first stop ahead, halt, open
// the doors and wait; the statistics file then holds the passengers who boarded.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Application.h"
#include "game/storage/FilePrefs.h"
#include "game/storage/StatisticSystem.h"
#include "support/ProgramRun.h"

namespace zelv {
namespace {

TEST(PlayerStopRunTest, DrivingToTheFirstStopAndOpeningTheDoorsCarriesPassengers) {
  const std::string dir = Application::persistentDataPath() + "/stop-run";
  std::filesystem::remove_all(dir);
  // At 60 frames a second: power for 2 s, coast, brake from 7 s to 9 s (halting beside the
  // platform ahead), doors at 21.7 s, then 18 s for the walkers to reach them.
  auto r = testing::RunProgram({"--headless", "--scene", "FirstMap", "--seed", "7", "--frames", "2400", "--keys",
                                "10:w+,130:w-,430:s+,550:s-,1300:q"},
                               {"ZELV_DATA_DIR=" + dir});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("0 errors, 0 exceptions"), std::string::npos) << r.out;

  // Read the program's statistics file as the next start of the game would.
  const std::string own = Application::persistentDataPath();
  Application::SetPersistentDataPath(dir);
  StatisticSystem::ResetForTests();
  FilePrefs::ResetForTests();
  const int passengers = StatisticSystem::GetInt("Passengers", 0);
  const float km = StatisticSystem::GetFloat("Probeg_T3SU", 0);
  const int hintDone = FilePrefs::GetInt("StopHint", 0);
  Application::SetPersistentDataPath(own);
  StatisticSystem::ResetForTests();
  FilePrefs::ResetForTests();
  EXPECT_GT(passengers, 0);
  EXPECT_GT(km, 0.02f) << "the drive to the stop is in the mileage";
  EXPECT_EQ(hintDone, 1);
}

}  // namespace
}  // namespace zelv
