// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/ui/CollisionNotice.h"
#include "game/ui/DebugInfo.h"
#include "game/ui/DragHandler.h"
#include "game/ui/DrivingNotice.h"
#include "game/ui/Fade.h"
#include "game/ui/GameSpeed.h"
#include "game/ui/MobileControlsUI.h"
#include "game/ui/MobileWindow.h"
#include "game/ui/UI_Sounds.h"
#include "game/ui/WindowButtonsSound.h"
#include "game/ui/WindowsUI.h"

namespace zelv {

void RegisterGameUiTypes() {
  ComponentRegistry::Register<CollisionNotice>();
  ComponentRegistry::Register<DebugInfo>();
  ComponentRegistry::Register<DragHandler>();
  ComponentRegistry::Register<DrivingNotice>();
  ComponentRegistry::Register<Fade>();
  ComponentRegistry::Register<GameSpeed>();
  ComponentRegistry::Register<MobileControlsUI>();
  ComponentRegistry::Register<MobileWindow>();
  ComponentRegistry::Register<UI_Sounds>();
  ComponentRegistry::Register<WindowButtonsSound>();
  ComponentRegistry::Register<WindowsUI>();
}

}  // namespace zelv
