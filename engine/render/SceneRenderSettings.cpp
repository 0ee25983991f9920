#include "engine/render/SceneRenderSettings.h"

namespace zelv {

void SceneRenderSettings::Awake() { Apply(); }

void SceneRenderSettings::Apply() const {
  RenderSettings::SetAmbientLight(ambientLight);
  if (noSky) {
    RenderSettings::SetSkybox(nullptr);
  } else if (skybox) {
    RenderSettings::SetSkybox(skybox);
  }
  if (sun) RenderSettings::SetSun(sun.get());
  RenderSettings::SetFog(fog);
  RenderSettings::SetFogColor(fogColor);
  RenderSettings::SetFogMode(fogMode);
  RenderSettings::SetFogDensity(fogDensity);
  RenderSettings::SetFogStartDistance(fogStartDistance);
  RenderSettings::SetFogEndDistance(fogEndDistance);
}

}  // namespace zelv
