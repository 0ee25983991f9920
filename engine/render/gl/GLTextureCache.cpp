/*
 * Keeps the GL copy of a texture in that texture's own deviceData and brings it up to date when it
 * is bound. Bind is the main path: it finds or makes the data, uploads the pixels again if their
 * version or the mip limit changed, then sets the sampling. Render textures take another branch,
 * which builds framebuffers instead of uploading. Data is tied to the context id given to Init, so
 * Init comes first, and data from another context is replaced.
 */
#include "engine/render/gl/GLTextureCache.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureScaling.h"
#include "engine/render/gl/GLTarget.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
// The name comes from an extension, not from core OpenGL 3.3, so a GL header may lack it.
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif

namespace zelv {

// Needs the context current. Call Release before a second Init, or the name of the first white
// texture is lost.
void GLTextureCache::Init(uint64_t context, const DeviceCaps& caps, bool hasAnisotropy) {
  context_ = context;
  caps_ = caps;
  hasAniso_ = hasAnisotropy;
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Frees the white texture alone; the data of other textures belongs to their Texture objects.
void GLTextureCache::Release() {
  if (white_) glDeleteTextures(1, &white_);
  white_ = 0;
}

// Returns the texture's data for this context. Data of another generation counts as absent, since
// its GL names mean nothing here; it is replaced if create is set, otherwise the result is null.
GLTextureData* GLTextureCache::Data(const Texture& t, bool create) {
  auto* d = static_cast<GLTextureData*>(t.deviceData.get());
  if (d && d->generation == context_) return d;
  if (!create) return nullptr;
  auto fresh = std::make_shared<GLTextureData>();
  fresh->generation = context_;
  const_cast<Texture&>(t).deviceData = fresh;
  return fresh.get();
}

// Works on the texture bound to the active unit, so the GL texture of d must be bound before the
// call.
void GLTextureCache::ApplySampler(const Texture& t, GLTextureData& d) {
  int filter = static_cast<int>(t.filterMode);
  int wrap = static_cast<int>(t.wrapMode);
  int aniso = 1;
  // Anisotropy stays at 1 without mipmaps.
  if (d.hasMips && hasAniso_) aniso = std::min(QualitySettings::EffectiveAnisoLevel(t.anisoLevel), caps_.maxAnisotropy);
  // GL stores these settings in the texture object, so unchanged ones need no calls.
  if (filter == d.filter && wrap == d.wrap && aniso == d.aniso) return;
  GLint minF, magF;
  switch (t.filterMode) {
    case FilterMode::Point:
      minF = d.hasMips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
      magF = GL_NEAREST;
      break;
    case FilterMode::Bilinear:
      minF = d.hasMips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
      magF = GL_LINEAR;
      break;
    default:
      minF = d.hasMips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
      magF = GL_LINEAR;
      break;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF);
  GLint w = t.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
  if (hasAniso_) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(aniso));
  d.filter = filter;
  d.wrap = wrap;
  d.aniso = aniso;
}

// Missing or empty textures fall back to white, which leaves a tint unchanged when multiplied.
GLuint GLTextureCache::Bind(int unit, const Texture* t, int mipLimit) {
  glActiveTexture(GL_TEXTURE0 + unit);
  if (!t || t->width() <= 0 || t->height() <= 0) {
    glBindTexture(GL_TEXTURE_2D, white_);
    return white_;
  }
  if (auto* rt = dynamic_cast<const RenderTexture*>(t)) {
    GLTextureData* d = EnsureRenderTarget(const_cast<RenderTexture&>(*rt));
    glActiveTexture(GL_TEXTURE0 + unit);
    // An up-to-date target returns early from EnsureRenderTarget without binding anything, so the
    // bind has to happen here, before ApplySampler.
    glBindTexture(GL_TEXTURE_2D, d ? d->texture : white_);
    if (d) ApplySampler(*t, *d);
    return d ? d->texture : white_;
  }
  GLTextureData* d = Data(*t, true);
  if (!d->texture) glGenTextures(1, &d->texture);
  glBindTexture(GL_TEXTURE_2D, d->texture);
  // Textures without mipmaps ignore the limit, so changing it does not upload them again.
  const int limit = t->mipmaps() ? mipLimit : 0;
  if (d->version != t->version() || d->mipLimit != limit) {
    // Reduced textures are uploaded smaller: the point is to save device memory.
    // An image larger than the device takes is halved until it fits, whole.
    int w = t->width(), h = t->height();
    const std::vector<Color32>* src = &t->pixels();
    std::vector<Color32> reduced;
    int fitW = 0, fitH = 0;
    TextureScaling::SizeForDevice(w, h, limit, caps_.maxTextureSize, fitW, fitH);
    // Levels made ahead (beside the decode) serve as the reduced image and its mipmaps
    // alike: both are the same box filter applied again and again.
    std::vector<std::vector<Color32>> ahead = t->mipmaps() ? t->TakeMipLevels() : std::vector<std::vector<Color32>>{};
    size_t first = 0;  // the level of `ahead` after the uploaded image
    if (!ahead.empty()) {
      // For a 1024 square image that must fit 256, this steps over the 512 level, takes the 256
      // one and leaves first at 2, so the 128 level becomes mipmap 1 below.
      while ((w != fitW || h != fitH) && first < ahead.size()) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        src = &ahead[first++];
      }
    }
    // Still off the fitting size, as when no levels came ahead. The reduced image is declared
    // outside this block because src points into it until the upload ends.
    if (fitW != w || fitH != h) {
      reduced = TextureScaling::ForDevice(*src, w, h, limit, caps_.maxTextureSize, w, h);
      src = &reduced;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, src->data());
    d->hasMips = t->mipmaps();
    if (d->hasMips) {
      // The levels are made here rather than by glGenerateMipmap: a software driver
      // (llvmpipe) compiles a blit shader for every new size and format it is asked
      // to reduce, some 60-90 ms each, while the box filter costs about a millisecond.
      std::vector<Color32> level;
      const std::vector<Color32>* prev = src;
      int lw = w, lh = h;
      // The chain must run down to 1x1, or GL treats the texture as incomplete under a mipmap
      // filter: 8x2 goes to 4x1, 2x1, 1x1.
      for (int i = 1; lw > 1 || lh > 1; ++i) {
        int nw = std::max(1, lw / 2), nh = std::max(1, lh / 2);
        if (first < ahead.size()) {
          prev = &ahead[first++];
        } else {
          // From the second pass prev may point at level itself; the smaller image is complete
          // before the assignment replaces it.
          level = TextureScaling::Halve(*prev, lw, lh, nw, nh);
          prev = &level;
        }
        lw = nw;
        lh = nh;
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, prev->data());
      }
    }
    d->width = w;
    d->height = h;
    d->version = t->version();
    d->mipLimit = limit;
    // Forces ApplySampler to set everything again: the right filter also depends on hasMips, which
    // may have changed while the modes did not.
    d->filter = d->wrap = d->aniso = -1;
  }
  ApplySampler(*t, *d);
  return d->texture;
}

// Returns the target's data, rebuilding it when size, samples or depth differ. A rebuild changes
// the texture binding of the active unit and the renderbuffer binding, which are not put back.
GLTextureData* GLTextureCache::EnsureRenderTarget(RenderTexture& rt) {
  GLTextureData* d = Data(rt, true);
  // The clamped count is what gets stored and compared; with a maximum of 4, a request for 8
  // becomes 4 and does not rebuild at every call. Requests of 0 or 1 mean no multisampling.
  const int samples = rt.antiAliasing > 1 ? std::min(rt.antiAliasing, caps_.maxSamples) : 0;
  if (d->isTarget && d->width == rt.width() && d->height == rt.height() && d->samples == samples &&
      d->depthBits == rt.depth)
    return d;
  // (Re)build: release what an older size left. This can happen in the middle of a
  // view (a material showing a mirror's image), so the drawing state is put back.
  GLint drawFbo = 0, readFbo = 0, vp[4];
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
  glGetIntegerv(GL_VIEWPORT, vp);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLfloat clearColor[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
  auto fresh = std::make_shared<GLTextureData>();
  fresh->generation = context_;
  fresh->isTarget = true;
  fresh->width = rt.width();
  fresh->height = rt.height();
  fresh->samples = samples;
  fresh->depthBits = rt.depth;
  fresh->texture = MakeGLColorTexture(rt.width(), rt.height());
  glGenFramebuffers(1, &fresh->fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fresh->fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh->texture, 0);
  // With samples, depth goes with the multisampled framebuffer; this one then needs just colour.
  if (rt.depth > 0 && samples == 0) {
    glGenRenderbuffers(1, &fresh->depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, fresh->depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt.width(), rt.height());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fresh->depthRb);
  }
  // A target never drawn yet reads as opaque black rather than garbage.
  glViewport(0, 0, rt.width(), rt.height());
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (samples > 0) {
    glGenFramebuffers(1, &fresh->msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fresh->msFbo);
    glGenRenderbuffers(1, &fresh->msColorRb);
    glBindRenderbuffer(GL_RENDERBUFFER, fresh->msColorRb);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, rt.width(), rt.height());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fresh->msColorRb);
    if (rt.depth > 0) {
      glGenRenderbuffers(1, &fresh->msDepthRb);
      glBindRenderbuffer(GL_RENDERBUFFER, fresh->msDepthRb);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, rt.width(), rt.height());
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fresh->msDepthRb);
    }
  }
  // Binding GL_FRAMEBUFFER above set both the draw and read targets, which may have differed, so
  // they are restored separately.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo));
  glViewport(vp[0], vp[1], vp[2], vp[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
  // This lets go of the old data, so pointers obtained before a rebuild must not be used
  // afterwards.
  rt.deviceData = fresh;
  return fresh.get();
}

// Gives the size on the device, which may be smaller than the texture's own: 256 for a 1024 image
// reduced twice. Without data for this context it returns zero and creates nothing.
Vector2 GLTextureCache::UploadedSize(const Texture& t) const {
  auto* d = static_cast<GLTextureData*>(t.deviceData.get());
  if (!d || d->generation != context_) return {0, 0};
  return Vector2(static_cast<float>(d->width), static_cast<float>(d->height));
}

}  // namespace zelv
