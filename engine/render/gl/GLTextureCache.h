#pragma once
// The OpenGL device's textures: each Texture and RenderTexture keeps its GL image in
// its device data, uploaded again when its pixels or the device's mip limit change,
// with the sampler state it was last drawn with.
#include <epoxy/gl.h>

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/gl/GLContext.h"

namespace zelv {

class RenderTexture;
class Texture;

struct GLTextureData {
  uint64_t generation = 0;
  GLuint texture = 0;
  uint64_t version = 0;
  int width = 0, height = 0;  // as uploaded
  int mipLimit = -1;
  bool hasMips = false;
  // Sampler state last applied.
  int filter = -1, wrap = -1, aniso = -1;
  // Render targets.
  bool isTarget = false;
  GLuint fbo = 0, depthRb = 0;
  GLuint msFbo = 0, msColorRb = 0, msDepthRb = 0;
  int samples = 0, depthBits = 0;

  ~GLTextureData() {
    if (!GLContextOwns(generation)) return;
    if (texture) glDeleteTextures(1, &texture);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (depthRb) glDeleteRenderbuffers(1, &depthRb);
    if (msFbo) glDeleteFramebuffers(1, &msFbo);
    if (msColorRb) glDeleteRenderbuffers(1, &msColorRb);
    if (msDepthRb) glDeleteRenderbuffers(1, &msDepthRb);
  }
};

class GLTextureCache {
 public:
  // Needs the device's context current; makes the plain white texture.
  void Init(uint64_t context, const DeviceCaps& caps, bool hasAnisotropy);
  // Deletes the white texture (the others go with their textures).
  void Release();

  // Binds the texture (uploaded if needed) to `unit`, or plain white for none; returns
  // the GL name bound. `mipLimit` drops that many top mip levels (quality setting).
  GLuint Bind(int unit, const Texture* t, int mipLimit);
  // The texture's data of this context, made empty on demand; null without `create`
  // when it has none.
  GLTextureData* Data(const Texture& t, bool create);
  // The render texture's framebuffers, (re)built when its size, samples or depth changed.
  GLTextureData* EnsureRenderTarget(RenderTexture& rt);
  // The size as uploaded (after any reduction); zero when not uploaded in this context.
  Vector2 UploadedSize(const Texture& t) const;

 private:
  void ApplySampler(const Texture& t, GLTextureData& d);

  uint64_t context_ = 0;
  DeviceCaps caps_;
  bool hasAniso_ = false;
  GLuint white_ = 0;
};

}  // namespace zelv
