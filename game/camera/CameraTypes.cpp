// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/camera/CAL.h"
#include "game/camera/CamGame.h"
#include "game/camera/CameraSwitchScript.h"
#include "game/camera/FollowCamera.h"
#include "game/camera/FreeCam.h"
#include "game/camera/FreeCamUI.h"
#include "game/camera/MobileCameraControlUI.h"
#include "game/camera/NoCamFixer.h"

namespace zelv {

void RegisterCameraTypes() {
  ComponentRegistry::Register<CAL>();
  ComponentRegistry::Register<CamGame>();
  ComponentRegistry::Register<CameraSwitchScript>();
  ComponentRegistry::Register<FollowCamera>();
  ComponentRegistry::Register<FreeCam>();
  ComponentRegistry::Register<FreeCamUI>();
  ComponentRegistry::Register<MobileCameraControlUI>();
  ComponentRegistry::Register<NoCamFixer>();
}

}  // namespace zelv
