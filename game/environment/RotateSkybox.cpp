#include "game/environment/RotateSkybox.h"

#include "engine/core/Reflection.h"
#include "engine/loop/Time.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

namespace zelv {

void RotateSkybox::Reflect(TypeBuilder<RotateSkybox>& t) { t.Field("rotationSpeed", &RotateSkybox::rotationSpeed); }

void RotateSkybox::Start() {
  skyboxMaterial = RenderSettings::skybox();
  if (skyboxMaterial) skyboxMaterial->SetFloat("_Rotation", 0);
}

void RotateSkybox::FixedUpdate() {
  if (!skyboxMaterial) return;
  // Kept within a turn, so the angle never grows past a float's precision on a long drive.
  float r = skyboxMaterial->GetFloat("_Rotation") + rotationSpeed * Time::fixedDeltaTime();
  if (r >= 360.0f) r -= 360.0f;
  skyboxMaterial->SetFloat("_Rotation", r);
}

}  // namespace zelv
