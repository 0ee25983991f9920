#pragma once
// Puts a scene file's look into RenderSettings when the scene wakes: ambient light,
// the sky material, the sun and fog. (RenderSettings go back to their defaults when a
// scene unloads.)
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/ReflectionFwd.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

namespace zelv {

ZELV_ENUM_NAMES(FogMode, {{"Linear", FogMode::Linear},
                          {"Exponential", FogMode::Exponential},
                          {"ExponentialSquared", FogMode::ExponentialSquared}})

class SceneRenderSettings : public Component {
 public:
  ZELV_COMPONENT(SceneRenderSettings)
  Color ambientLight{0.42f, 0.45f, 0.5f, 1};
  // Null keeps the default procedural sky; set "noSky" to clear to the cameras' colour.
  std::shared_ptr<Material> skybox;
  bool noSky = false;
  Ref<Light> sun;
  bool fog = false;
  Color fogColor{0.6f, 0.66f, 0.72f, 1};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;
  float fogStartDistance = 0;
  float fogEndDistance = 300;

  void Awake() override;
  void Apply() const;

  static void Reflect(TypeBuilder<SceneRenderSettings>& t);
};

}  // namespace zelv
