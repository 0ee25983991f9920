// Play time: seconds of game time roll into minutes and hours, across runs of the game.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/storage/GameTimeStat.h"
#include "tests/game/storage/StoreTestSupport.h"

namespace zelv {
namespace {

class GameTimeStatTest : public testing::StoreTest {
 protected:
  // One run of a map for `seconds` of game time, then the game ends.
  static void Play(float seconds, float timeScale = 1) {
    World world;
    GameObject::Create("Time")->AddComponent<GameTimeStat>();
    Time::SetTimeScale(timeScale);
    world.RunSeconds(seconds, 0.02f);
    Time::SetTimeScale(1);
    NewProcess();
  }
};

TEST_F(GameTimeStatTest, MinutesRollIntoHoursAcrossRuns) {
  StatisticSystem::SetInt("Hour", 2);
  StatisticSystem::SetInt("Minute", 59);
  StatisticSystem::SetInt("Second", 58);
  NewProcess();
  Play(2.1f);  // 59:58 + 2 s
  EXPECT_EQ(StatisticSystem::GetInt("Hour", -1), 3);
  EXPECT_EQ(StatisticSystem::GetInt("Minute", -1), 0);
  EXPECT_EQ(StatisticSystem::GetInt("Second", -1), 58) << "the second count is never written";

  Play(30);  // starts again from second 58: one more minute
  EXPECT_EQ(StatisticSystem::GetInt("Minute", -1), 1);
  Play(59);  // from 58: 58 + 59 is under two minutes
  EXPECT_EQ(StatisticSystem::GetInt("Minute", -1), 2);
  Play(120, 0);  // paused: nothing counts
  EXPECT_EQ(StatisticSystem::GetInt("Minute", -1), 2);
  EXPECT_EQ(StatisticSystem::GetInt("Hour", -1), 3);
}

TEST_F(GameTimeStatTest, AFreshInstallCountsFromZero) {
  Play(61);
  EXPECT_EQ(StatisticSystem::GetInt("Minute", -1), 1);
  EXPECT_FALSE(StatisticSystem::HasKey("Hour"));
}

}  // namespace
}  // namespace zelv
