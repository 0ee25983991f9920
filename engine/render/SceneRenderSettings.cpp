/*
 * Copies the component's fields into the global RenderSettings on waking; later edits to the
 * fields reach them only through another call to Apply.
 */
#include "engine/render/SceneRenderSettings.h"

#include "engine/core/Reflection.h"

namespace zelv {

void SceneRenderSettings::Awake() { Apply(); }

void SceneRenderSettings::Apply() const {
  RenderSettings::SetAmbientLight(ambientLight);
  // noSky wins over an assigned skybox. With neither, SetSkybox is not called and the current sky
  // stays, since passing null here means no sky.
  if (noSky) {
    RenderSettings::SetSkybox(nullptr);
  } else if (skybox) {
    RenderSettings::SetSkybox(skybox);
  }
  // Without a sun reference the current sun setting is left alone, while the fog values below are
  // written even when fog is off.
  if (sun) RenderSettings::SetSun(sun.get());
  RenderSettings::SetFog(fog);
  RenderSettings::SetFogColor(fogColor);
  RenderSettings::SetFogMode(fogMode);
  RenderSettings::SetFogDensity(fogDensity);
  RenderSettings::SetFogStartDistance(fogStartDistance);
  RenderSettings::SetFogEndDistance(fogEndDistance);
}

void SceneRenderSettings::Reflect(TypeBuilder<SceneRenderSettings>& t) {
  t.Field("ambientLight", &SceneRenderSettings::ambientLight)
      .Field("skybox", &SceneRenderSettings::skybox)
      .Field("noSky", &SceneRenderSettings::noSky)
      .Field("sun", &SceneRenderSettings::sun)
      .Field("fog", &SceneRenderSettings::fog)
      .Field("fogColor", &SceneRenderSettings::fogColor)
      .Field("fogMode", &SceneRenderSettings::fogMode)
      .Field("fogDensity", &SceneRenderSettings::fogDensity)
      .Field("fogStartDistance", &SceneRenderSettings::fogStartDistance)
      .Field("fogEndDistance", &SceneRenderSettings::fogEndDistance);
}

}  // namespace zelv
