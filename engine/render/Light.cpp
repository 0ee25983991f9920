/*
 * Enters a light in the world's render system while it is enabled and names the fields that
 * reflection exposes.
 */
#include "engine/render/Light.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace zelv {

void Light::OnEnable() { World::Get().Service<RenderSystem>().Register(this); }

void Light::OnDisable() {
  // The lookup can come back null, and then there is no register left to leave.
  if (RenderSystem* rs = World::Get().FindService<RenderSystem>()) rs->Unregister(this);
}

void Light::Reflect(TypeBuilder<Light>& t) {
  t.Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("shadowBias", &Light::shadowBias)
      .Field("shadowNormalBias", &Light::shadowNormalBias)
      .Field("cullingMask", &Light::cullingMask);
}

}  // namespace zelv
