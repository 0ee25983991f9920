#include "game/bots/TramStatistic.h"

#include "game/vehicle/Tram.h"

namespace zelv {

void TramStatistic::Init(Tram* tram) { main = tram; }

}  // namespace zelv
