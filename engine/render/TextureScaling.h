#pragma once
// Backend-free image reduction for texture uploads: the quality setting's
// texture size reduction, the device's largest texture size and the mipmap levels.
#include <vector>

#include "engine/render/Texture.h"

namespace zelv {

class TextureScaling {
 public:
  TextureScaling() = delete;

  // Halves an RGBA8 image (a box filter: each pixel the rounded mean of the source
  // area it covers, odd sides included), keeping at least one pixel on each side.
  // Also makes the device's mipmap levels, one from the other.
  static std::vector<Color32> Halve(const std::vector<Color32>& src, int w, int h, int& nw, int& nh);

  // The image as a device should receive it: halved `mipLimit` times, then
  // halved on both sides (keeping its aspect) until neither side exceeds
  // `maxSize`. Sets `w`, `h` to the result's size.
  static std::vector<Color32> ForDevice(const std::vector<Color32>& src, int srcW, int srcH, int mipLimit,
                                        int maxSize, int& w, int& h);
  // The size ForDevice would give, without the pixels.
  static void SizeForDevice(int srcW, int srcH, int mipLimit, int maxSize, int& w, int& h);
};

}  // namespace zelv
