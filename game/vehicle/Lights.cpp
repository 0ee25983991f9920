#include "game/vehicle/Lights.h"

#include "engine/core/Reflection.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void Lights::Reflect(TypeBuilder<Lights>& t) {
  t.Field("main", &Lights::main)
      .Field("leftBlinkers", &Lights::leftBlinkers)
      .Field("rightBlinkers", &Lights::rightBlinkers)
      .Field("LeftBlinkerOn", &Lights::LeftBlinkerOn)
      .Field("RightBlinkerOn", &Lights::RightBlinkerOn)
      .Field("avariyka", &Lights::avariyka);
}

void Lights::Init(Tram* tram) { main = tram; }

void Lights::Update() {}

}  // namespace zelv
