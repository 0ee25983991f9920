#pragma once
// A texture that cameras draw into (mirrors, gauges). Its image lives on the device;
// ReadPixels copies it back into the CPU pixels when code needs to look at it.
#include "engine/render/Texture.h"

namespace zelv {

class RenderTexture : public Texture {
 public:
  // depthBits 0 gives no depth buffer (flat images only); otherwise 24.
  RenderTexture(int width, int height, int depthBits = 24);

  int depth = 24;
  // Multisample count of the image (1 = none); resolved before it is sampled.
  int antiAliasing = 1;

  // Copies the latest image into pixels(); false when no device has drawn it (headless).
  bool ReadPixels();
  // Grows each time a camera finishes drawing into it.
  uint64_t renderCount() const { return renderCount_; }
  void MarkRendered() { ++renderCount_; }

 private:
  uint64_t renderCount_ = 0;
};

}  // namespace zelv
