/*
 * Restores the saved time, then a coroutine adds one second per wait and carries it into minutes
 * and hours, saving at each full minute.
 */
#include "game/storage/GameTimeStat.h"

#include "engine/core/Reflection.h"
#include "game/storage/StatisticSystem.h"

namespace zelv {

void GameTimeStat::Reflect(TypeBuilder<GameTimeStat>& t) {
  t.Field("hour", &GameTimeStat::hour).Field("minute", &GameTimeStat::minute).Field("second", &GameTimeStat::second);
}

void GameTimeStat::Start() {
  hour = StatisticSystem::GetInt("Hour", 0);
  minute = StatisticSystem::GetInt("Minute", 0);
  second = StatisticSystem::GetInt("Second", 0);
  StartCoroutine(Count(), "GameTimeStat");
}

Task GameTimeStat::Count() {
  while (true) {
    co_await WaitForSeconds(1);
    if (++second < 60) continue;
    second = 0;
    // From 1:59:59 the next tick gives 2:00:00 and writes Hour, then Minute; other full minutes
    // write Minute alone.
    if (++minute >= 60) {
      minute = 0;
      ++hour;
      StatisticSystem::SetInt("Hour", hour);
    }
    StatisticSystem::SetInt("Minute", minute);
  }
}

}  // namespace zelv
