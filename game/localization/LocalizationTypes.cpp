// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/localization/Lang.h"
#include "game/localization/LanguageButtons.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizedDropdown.h"
#include "game/localization/LocalizedFont.h"
#include "game/localization/LocalizedText.h"
#include "game/localization/LocalizedWindow.h"

namespace zelv {

void RegisterLocalizationTypes() {
  ComponentRegistry::Register<Lang>();
  ComponentRegistry::Register<LanguageButtons>();
  ComponentRegistry::Register<LocalizationManager>();
  ComponentRegistry::Register<LocalizedDropdown>();
  ComponentRegistry::Register<LocalizedFont>();
  ComponentRegistry::Register<LocalizedText>();
  ComponentRegistry::Register<LocalizedWindow>();
}

}  // namespace zelv
