#pragma once
// The OpenGL device's own images: the 3D scene and the final picture.
#include <epoxy/gl.h>

namespace zelv {

// An off-screen image with a colour texture (and optionally depth), or multisampled
// renderbuffers that are resolved into a texture-backed twin.
struct GLTarget {
  int width = 0, height = 0, samples = 0;
  GLuint fbo = 0, color = 0, depth = 0;         // colour texture or multisampled renderbuffer
  GLuint resolveFbo = 0, resolveColor = 0;      // with samples: the resolved image
  bool colorIsTexture = true;

  void Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
    if (colorIsTexture && color) glDeleteTextures(1, &color);
    if (!colorIsTexture && color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (resolveColor) glDeleteTextures(1, &resolveColor);
    *this = GLTarget{};
  }
  // (Re)makes the image at a size; false when the driver refuses the framebuffer.
  bool Build(int w, int h, int sampleCount, bool withDepth);
  // The framebuffer that holds the finished image.
  GLuint imageFbo() const { return samples > 0 ? resolveFbo : fbo; }
};

// An RGBA8 texture of the size, filtered linearly and clamped, for drawing into.
GLuint MakeGLColorTexture(int w, int h);

}  // namespace zelv
