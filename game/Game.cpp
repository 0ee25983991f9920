#include "game/Game.h"

namespace zelv {

void RegisterGame() {
  // Component types register themselves from their own files; this function anchors
  // the game library in every executable that links it.
}

}  // namespace zelv
