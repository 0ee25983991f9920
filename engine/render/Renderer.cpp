/*
 * Gives a renderer its private material on demand and keeps it registered with the world's render
 * system between enable and disable.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/loop/Time.h"
#include "engine/render/RenderSystem.h"

namespace zelv {

Renderer::~Renderer() = default;

std::shared_ptr<Material> Renderer::material() {
  // A material assigned since the last copy no longer matches ownMaterial_, so it is copied
  // afresh; otherwise repeated calls return the same copy.
  if (!sharedMaterial || sharedMaterial.get() != ownMaterial_) {
    sharedMaterial = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    ownMaterial_ = sharedMaterial.get();
  }
  return sharedMaterial;
}

void Renderer::OnEnable() { World::Get().Service<RenderSystem>().Register(this); }

void Renderer::OnDisable() {
  // The render system may be absent here, and then there is nothing to unregister from.
  if (RenderSystem* rs = World::Get().FindService<RenderSystem>()) rs->Unregister(this);
}

uint64_t Renderer::currentFrame() { return Time::frameCount(); }

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
  t.Field("material", &Renderer::sharedMaterial)
      .Field("shadowCastingMode", &Renderer::shadowCastingMode)
      .Field("receiveShadows", &Renderer::receiveShadows);
}

}  // namespace zelv
