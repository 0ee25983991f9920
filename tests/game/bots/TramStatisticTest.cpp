// Trip statistics: mileage sampled while the player drives and written at standstill.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/game/bots/StopWorld.h"

namespace zelv {
namespace {

using testing::Car;

class TramStatisticTest : public testing::StopWorldTest {};

// Ten seconds at a steady 10 m/s, then a halt: about 0.1 km under the car object's
// name, counted from whole one-second samples; the bot car beside it adds nothing.
TEST_F(TramStatisticTest, MileageIsAddedAtStandstillUnderTheCarsName) {
  Car player = MakeCar("T3SU");
  player.tram->playerControl.maxSpeed = 10;
  player.tram->speed = 10;
  Car bot = MakeCar("ZiU", 100, false, true);
  bot.tram->gameObject()->name = "ZiU-9";
  player.Start();
  bot.Start();
  const std::string key = "Probeg_" + player.tram->gameObject()->name;
  for (int i = 0; i < 500; ++i) {
    Handle(1);
    Frame();
  }
  EXPECT_FALSE(StatisticSystem::HasKey(key)) << "nothing is written while the car moves";
  player.tram->speed = 0;
  Handle(0);
  RunSeconds(1.5f);
  const float km = StatisticSystem::GetFloat(key, -1);
  EXPECT_GE(km, 0.09f);
  EXPECT_LE(km, 0.1001f);
  EXPECT_FLOAT_EQ(player.tram->tramStatistic.totalDistance, 0);
  // The bot car drove nothing for the player: its standstill writes nothing at all.
  EXPECT_FALSE(StatisticSystem::HasKey("Probeg_ZiU-9"));

  // A second drive adds to the first.
  player.tram->speed = 10;
  for (int i = 0; i < 200; ++i) {
    Handle(1);
    Frame();
  }
  player.tram->speed = 0;
  Handle(0);
  RunSeconds(1.5f);
  EXPECT_GT(StatisticSystem::GetFloat(key, 0), km + 0.025f);
}

// A standing car adds nothing: its mileage key is written when it is new, and a
// file that holds it already is left alone (a map's first frame would otherwise
// rewrite the file once for every car standing on it).
TEST_F(TramStatisticTest, StandingCarRewritesNoStoredMileage) {
  StatisticSystem::SetFloat("Probeg_T3SU", 5.5f);
  const std::string file = StatisticSystem::FilePath();
  const auto before = std::filesystem::last_write_time(file);
  // One car with a stored mileage, one without: neither has driven.
  Car standing = MakeCar("T3SU");
  Car fresh = MakeCar("ZiU", 100, false, true);
  fresh.tram->gameObject()->name = "ZiU-9";
  standing.Start();
  fresh.Start();
  RunSeconds(1.5f);
  EXPECT_EQ(std::filesystem::last_write_time(file), before) << "nothing new to save";
  EXPECT_FALSE(StatisticSystem::HasKey("Probeg_ZiU-9"));
  StatisticSystem::ResetForTests();
  EXPECT_FLOAT_EQ(StatisticSystem::GetFloat("Probeg_T3SU", 0), 5.5f);
}

}  // namespace
}  // namespace zelv
