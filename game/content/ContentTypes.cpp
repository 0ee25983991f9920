// The component types of this folder that scene and template files name.
// A new component type of the folder is added to this list.
#include "game/Game.h"

#include "engine/core/Reflection.h"
#include "game/content/RepaintPreviewPrefab.h"
#include "game/content/Repaints.h"
#include "game/content/RepaintsManager.h"

namespace zelv {

void RegisterContentTypes() {
  ComponentRegistry::Register<RepaintPreviewPrefab>();
  ComponentRegistry::Register<Repaints>();
  ComponentRegistry::Register<RepaintsManager>();
}

}  // namespace zelv
