#pragma once
// The game layer's component types, for scene and template files: one list per
// subsystem folder (the folder's *Types.cpp), called from RegisterGame. A new
// component type goes into its folder's list (see engine/EngineTypes.h).
namespace zelv {

// The engine's types and every game folder's; safe to call more than once.
void RegisterGame();

void RegisterBotsTypes();
void RegisterCameraTypes();
void RegisterContentTypes();
void RegisterEnvironmentTypes();
void RegisterFleetTypes();
void RegisterGameUiTypes();
void RegisterLocalizationTypes();
void RegisterMenuTypes();
void RegisterSettingsTypes();
void RegisterSignalsTypes();
void RegisterStartupTypes();
void RegisterStorageTypes();
void RegisterTrackTypes();
void RegisterVehicleTypes();

}  // namespace zelv
