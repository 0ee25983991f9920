// The component types of this folder that scene and template files name,
// and the asset kinds they read.
// A new component type of the folder is added to this list.
#include "engine/EngineTypes.h"

#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SceneRenderSettings.h"

namespace zelv {

void RegisterRenderTypes() {
  ComponentRegistry::Register<Camera>();
  ComponentRegistry::Register<Light>();
  ComponentRegistry::Register<LineRenderer>();
  ComponentRegistry::Register<MeshRenderer>();
  ComponentRegistry::Register<ParticleSystem>();
  ComponentRegistry::Register<SceneRenderSettings>();
  RegisterRenderAssetLoaders();
}

}  // namespace zelv
