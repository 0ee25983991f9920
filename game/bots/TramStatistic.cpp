#include "game/bots/TramStatistic.h"

#include "engine/core/Reflection.h"
#include "game/storage/StatisticSystem.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void TramStatistic::Reflect(TypeBuilder<TramStatistic>& t) {
  t.Field("main", &TramStatistic::main)
      .Field("totalDistance", &TramStatistic::totalDistance)
      .Field("odometerMultiplier", &TramStatistic::odometerMultiplier);
}

void TramStatistic::Init(Tram* tram) {
  main = tram;
  tram->StartCoroutine(CalculateDistance(), "CalculateDistance");
}

bool TramStatistic::DrivenByPlayer() const {
  const Tram* t = main.get();
  return t && !t->AI && t->playerHere;
}

void TramStatistic::UpdatePassengers() {
  // Passengers who board any car of the player's train are the player's: the cars
  // behind the driven one carry them too.
  Tram* lead = main.get();
  if (!lead) return;
  bool playerAboard = false;
  for (int guard = 0; lead->head && guard < 64; ++guard) lead = lead->head.get();
  for (Tram* car : lead->ConsistFromHere()) playerAboard |= car->playerHere;
  if (lead->AI || !playerAboard) return;
  StatisticSystem::SetInt("Passengers", StatisticSystem::GetInt("Passengers", 0) + 1);
}

Task TramStatistic::CalculateDistance() {
  // The task runs on the root, so the root outlives every pass of this loop.
  Tram* tram = main.get();
  Vector3 lastPosition{0, 0, 0};
  while (true) {
    if (tram->speed != 0) {
      co_await WaitUntil([this] { return DrivenByPlayer(); });
      lastPosition = tram->transform()->position();
      co_await WaitForSeconds(1);
      if (tram->speed >= 0.2f) {
        const Vector3 now = tram->transform()->position();
        totalDistance += Vec3::Distance(lastPosition, now);
        lastPosition = now;
      }
    } else {
      co_await WaitForNextFrame();
      co_await WaitForEndOfFrame();
      // Nothing driven, nothing to add: a car standing still since it was placed does not
      // rewrite the statistics file (a flushed write, which a spawn would feel).
      if (totalDistance > 0) {
        const std::string key = MileageKey(tram->gameObject()->name);
        StatisticSystem::SetFloat(key, StatisticSystem::GetFloat(key, 0) + totalDistance / 1000);
      }
      totalDistance = 0;
      co_await WaitUntil([tram] { return tram->speed != 0; });
      co_await WaitForEndOfFrame();
    }
  }
}

}  // namespace zelv
