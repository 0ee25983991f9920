// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/settings/CamSettings.h"
#include "game/settings/ControlSettings.h"
#include "game/settings/OtherSettings.h"
#include "game/settings/QualitySettingsMenu.h"
#include "game/settings/SettingsTabs.h"
#include "game/settings/StartSettings.h"
#include "game/settings/VegParam.h"
#include "game/settings/Volume.h"

namespace zelv {

void RegisterSettingsTypes() {
  ComponentRegistry::Register<CamSettings>();
  ComponentRegistry::Register<ControlSettings>();
  ComponentRegistry::Register<OtherSettings>();
  ComponentRegistry::Register<QualitySettingsMenu>();
  ComponentRegistry::Register<SettingsTabs>();
  ComponentRegistry::Register<StartSettings>();
  ComponentRegistry::Register<VegParam>();
  ComponentRegistry::Register<Volume>();
}

}  // namespace zelv
