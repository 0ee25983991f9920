// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "engine/EngineTypes.h"

#include "engine/core/Reflection.h"
#include "engine/anim/Animator.h"

namespace zelv {

void RegisterAnimTypes() {
  ComponentRegistry::Register<Animator>();
}

}  // namespace zelv
