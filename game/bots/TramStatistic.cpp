#include "game/bots/TramStatistic.h"

#include "engine/core/Reflection.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void TramStatistic::Reflect(TypeBuilder<TramStatistic>& t) {
  t.Field("main", &TramStatistic::main)
      .Field("totalDistance", &TramStatistic::totalDistance)
      .Field("odometerMultiplier", &TramStatistic::odometerMultiplier);
}

void TramStatistic::Init(Tram* tram) { main = tram; }

}  // namespace zelv
