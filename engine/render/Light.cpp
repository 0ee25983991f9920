#include "engine/render/Light.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace zelv {

void Light::OnEnable() { World::Get().Service<RenderSystem>().Register(this); }

void Light::OnDisable() {
  if (RenderSystem* rs = World::Get().FindService<RenderSystem>()) rs->Unregister(this);
}

}  // namespace zelv
