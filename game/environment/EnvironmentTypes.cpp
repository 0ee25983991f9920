// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/environment/GameManager.h"
#include "game/environment/RandomizeTrees.h"
#include "game/environment/RoadSurface.h"
#include "game/environment/RotateSkybox.h"
#include "game/environment/Tree.h"
#include "game/environment/TreeManager.h"

namespace zelv {

void RegisterEnvironmentTypes() {
  ComponentRegistry::Register<GameManager>();
  ComponentRegistry::Register<RandomizeTrees>();
  ComponentRegistry::Register<RoadSurface>();
  ComponentRegistry::Register<RotateSkybox>();
  ComponentRegistry::Register<Tree>();
  ComponentRegistry::Register<TreeManager>();
}

}  // namespace zelv
