#include "game/content/TramRepaint.h"

#include "game/vehicle/Tram.h"

namespace zelv {

void TramRepaint::Init(Tram* tram) { main = tram; }

}  // namespace zelv
