/*
 * Registers the engine modules' types together, once per process.
 */
#include "engine/EngineTypes.h"

namespace zelv {

void RegisterEngineTypes() {
  // The static's initialiser runs on the first call only; concurrent callers wait for it.
  static const bool registered = [] {
    RegisterAnimTypes();
    RegisterAudioTypes();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterVideoTypes();
    return true;
  }();
  (void)registered;
}

}  // namespace zelv
