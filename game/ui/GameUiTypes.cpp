// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/ui/CollisionNotice.h"
#include "game/ui/DragHandler.h"
#include "game/ui/Fade.h"

namespace zelv {

void RegisterGameUiTypes() {
  ComponentRegistry::Register<CollisionNotice>();
  ComponentRegistry::Register<DragHandler>();
  ComponentRegistry::Register<Fade>();
}

}  // namespace zelv
