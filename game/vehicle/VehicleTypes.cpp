// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/vehicle/Blinkers.h"
#include "game/vehicle/Bogie.h"
#include "game/vehicle/CollectorSound.h"
#include "game/vehicle/Controller.h"
#include "game/vehicle/ControllerUI.h"
#include "game/vehicle/InMapSpeedometers.h"
#include "game/vehicle/MirrorDisplay.h"
#include "game/vehicle/MirrorsTroll.h"
#include "game/vehicle/MirrorsUI.h"
#include "game/vehicle/MobileUISwitcher.h"
#include "game/vehicle/Pricep.h"
#include "game/vehicle/RollingSound.h"
#include "game/vehicle/SnowTroll.h"
#include "game/vehicle/SteerGameSettings.h"
#include "game/vehicle/SteeringDrag.h"
#include "game/vehicle/Tram.h"
#include "game/vehicle/TramOpora.h"
#include "game/vehicle/TramWires.h"
#include "game/vehicle/TrollVolume.h"
#include "game/vehicle/Waypoint.h"
#include "game/vehicle/WaypointContainer.h"

namespace zelv {

// Each call hands one class to the component registry as a template argument, so the class must be
// fully declared here and its header included above. Loading looks components up by type name: a
// scene that names an unregistered type fails with "unknown component type", so the list has to be
// registered before the first scene or template is read. The entries are in alphabetical order.
void RegisterVehicleTypes() {
  ComponentRegistry::Register<Blinkers>();
  ComponentRegistry::Register<Bogie>();
  ComponentRegistry::Register<CollectorSound>();
  ComponentRegistry::Register<Controller>();
  ComponentRegistry::Register<ControllerUI>();
  ComponentRegistry::Register<InMapSpeedometers>();
  ComponentRegistry::Register<MirrorDisplay>();
  ComponentRegistry::Register<MirrorsTroll>();
  ComponentRegistry::Register<MirrorsUI>();
  ComponentRegistry::Register<MobileUISwitcher>();
  ComponentRegistry::Register<Pricep>();
  ComponentRegistry::Register<RollingSound>();
  ComponentRegistry::Register<SnowTroll>();
  ComponentRegistry::Register<SteerGameSettings>();
  ComponentRegistry::Register<SteeringDrag>();
  // The car's sub-objects, such as TramSound and TramMirror, are plain classes held by value
  // inside Tram and not components, so they have no entry of their own.
  ComponentRegistry::Register<Tram>();
  ComponentRegistry::Register<TramOpora>();
  ComponentRegistry::Register<TramWires>();
  ComponentRegistry::Register<TrollVolume>();
  // Listed although it declares no fields: registration concerns the type, not its data.
  ComponentRegistry::Register<Waypoint>();
  ComponentRegistry::Register<WaypointContainer>();
}

}  // namespace zelv
