/*
 * Builds a clamped texture without mipmaps and passes read-back to the world's render system,
 * giving false when there is no world or no render system.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace zelv {

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(width, height, false), depth(depthBits) {
  wrapMode = WrapMode::Clamp;
}

bool RenderTexture::ReadPixels() {
  if (!World::Exists()) return false;
  RenderSystem* rs = World::Get().FindService<RenderSystem>();
  return rs && rs->ReadPixels(*this);
}

}  // namespace zelv
