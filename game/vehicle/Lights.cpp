#include "game/vehicle/Lights.h"

#include "game/vehicle/Tram.h"

namespace zelv {

void Lights::Init(Tram* tram) { main = tram; }

void Lights::Update() {}

}  // namespace zelv
