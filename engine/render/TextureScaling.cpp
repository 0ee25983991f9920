#include "engine/render/TextureScaling.h"

#include <algorithm>

namespace zelv {

namespace {

bool NeedsHalving(int w, int h, int step, int mipLimit, int maxSize) {
  if (w <= 1 && h <= 1) return false;
  return step < mipLimit || w > maxSize || h > maxSize;
}

}  // namespace

std::vector<Color32> TextureScaling::Halve(const std::vector<Color32>& src, int w, int h, int& nw, int& nh) {
  nw = std::max(1, w / 2);
  nh = std::max(1, h / 2);
  std::vector<Color32> out(static_cast<size_t>(nw) * nh);
  for (int y = 0; y < nh; ++y) {
    for (int x = 0; x < nw; ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          int sx = std::min(w - 1, x * 2 + dx), sy = std::min(h - 1, y * 2 + dy);
          const Color32& c = src[static_cast<size_t>(sy) * w + sx];
          sum[0] += c.r, sum[1] += c.g, sum[2] += c.b, sum[3] += c.a;
        }
      }
      out[static_cast<size_t>(y) * nw + x] = Color32{static_cast<uint8_t>(sum[0] / 4), static_cast<uint8_t>(sum[1] / 4),
                                                     static_cast<uint8_t>(sum[2] / 4), static_cast<uint8_t>(sum[3] / 4)};
    }
  }
  return out;
}

void TextureScaling::SizeForDevice(int srcW, int srcH, int mipLimit, int maxSize, int& w, int& h) {
  w = srcW;
  h = srcH;
  for (int step = 0; NeedsHalving(w, h, step, mipLimit, maxSize); ++step) {
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
}

std::vector<Color32> TextureScaling::ForDevice(const std::vector<Color32>& src, int srcW, int srcH, int mipLimit,
                                               int maxSize, int& w, int& h) {
  w = srcW;
  h = srcH;
  std::vector<Color32> out = src;
  for (int step = 0; NeedsHalving(w, h, step, mipLimit, maxSize); ++step) {
    int nw = 0, nh = 0;
    out = Halve(out, w, h, nw, nh);
    w = nw;
    h = nh;
  }
  return out;
}

}  // namespace zelv
