#pragma once
// A directional light (the sun): lights lit materials from its object's +Z direction
// and may cast shadows. The scene's sun is RenderSettings' sun when set, otherwise the
// brightest enabled directional light.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ReflectionFwd.h"

namespace zelv {

enum class LightType { Directional };
enum class LightShadows { None, Hard, Soft };
ZELV_ENUM_NAMES(LightShadows, {{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}})

class Light : public Component {
 public:
  ZELV_COMPONENT(Light)
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1;
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1;  // 0 no darkening, 1 full
  float shadowBias = 0.05f;  // metres along the light
  float shadowNormalBias = 0.4f;  // in shadow-map texels along the surface normal
  uint32_t cullingMask = 0xFFFFFFFFu;

  static void Reflect(TypeBuilder<Light>& t);

  int registryIndex = -1;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace zelv
