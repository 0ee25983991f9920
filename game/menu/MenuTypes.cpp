// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/menu/Changelog.h"
#include "game/menu/ExitButton.h"
#include "game/menu/FirstStartLanguage.h"
#include "game/menu/MapProperties.h"
#include "game/menu/MenuFonImages.h"
#include "game/menu/MenuGameVersion.h"
#include "game/menu/MenuScreens.h"
#include "game/menu/OpenLink.h"
#include "game/menu/PauseMap.h"
#include "game/menu/PauseMenu.h"
#include "game/menu/Scenes.h"
#include "game/menu/SingleMapDescription.h"
#include "game/menu/UncompatibleDeviceInformer.h"

namespace zelv {

void RegisterMenuTypes() {
  ComponentRegistry::Register<Changelog>();
  ComponentRegistry::Register<ExitButton>();
  ComponentRegistry::Register<FirstStartLanguage>();
  ComponentRegistry::Register<MapProperties>();
  ComponentRegistry::Register<MenuFonImages>();
  ComponentRegistry::Register<MenuGameVersion>();
  ComponentRegistry::Register<MenuScreens>();
  ComponentRegistry::Register<OpenLink>();
  ComponentRegistry::Register<PauseMap>();
  ComponentRegistry::Register<PauseMenu>();
  ComponentRegistry::Register<Scenes>();
  ComponentRegistry::Register<SingleMapDescription>();
  ComponentRegistry::Register<UncompatibleDeviceInformer>();
}

}  // namespace zelv
