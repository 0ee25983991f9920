/*
 * Runs the engine's type registration and then each game folder's, in one fixed order.
 */
#include "game/Game.h"

#include "engine/EngineTypes.h"

namespace zelv {

void RegisterGame() {
  // The initializer of a static runs on the first call only, so later calls register nothing
  // twice.
  static const bool registered = [] {
    RegisterEngineTypes();
    RegisterBotsTypes();
    RegisterCameraTypes();
    RegisterContentTypes();
    RegisterEnvironmentTypes();
    RegisterFleetTypes();
    RegisterGameUiTypes();
    RegisterLocalizationTypes();
    RegisterMenuTypes();
    RegisterSettingsTypes();
    RegisterSignalsTypes();
    RegisterStartupTypes();
    RegisterStorageTypes();
    RegisterTrackTypes();
    RegisterVehicleTypes();
    return true;
  }();
  (void)registered;
}

}  // namespace zelv
