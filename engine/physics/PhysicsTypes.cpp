// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "engine/EngineTypes.h"

#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

namespace zelv {

void RegisterPhysicsTypes() {
  ComponentRegistry::Register<BoxCollider>();
  ComponentRegistry::Register<CapsuleCollider>();
  ComponentRegistry::Register<SphereCollider>();
}

}  // namespace zelv
