/*
 * Reduces images by repeated halving. ForDevice and SizeForDevice run the same loop under one
 * stopping test, so the size computed alone matches the image produced; a change to the halving
 * rule must be made in Halve and SizeForDevice together.
 */
#include "engine/render/TextureScaling.h"

#include <algorithm>

namespace zelv {

namespace {

// A 1 x 1 image ends the loop whatever the limits are. Both reasons to halve share the same steps:
// 4096 x 1024 with mipLimit 1 and maxSize 1024 becomes 2048 x 512 for the limit, then 1024 x 256
// for the size.
bool NeedsHalving(int w, int h, int step, int mipLimit, int maxSize) {
  if (w <= 1 && h <= 1) return false;
  return step < mipLimit || w > maxSize || h > maxSize;
}

}  // namespace

std::vector<Color32> TextureScaling::Halve(const std::vector<Color32>& src, int w, int h, int& nw, int& nh) {
  nw = std::max(1, w / 2);
  nh = std::max(1, h / 2);
  std::vector<Color32> out(static_cast<size_t>(nw) * nh);
  // Holds only when both sides are even: 5 x 4 and 1 x 8 take the weighted path below.
  if (w == nw * 2 && h == nh * 2) {
    // The usual case: each pixel the rounded mean of its 2 x 2 block.
    for (int y = 0; y < nh; ++y) {
      const Color32* row0 = &src[static_cast<size_t>(y) * 2 * w];
      const Color32* row1 = row0 + w;
      Color32* dst = &out[static_cast<size_t>(y) * nw];
      for (int x = 0; x < nw; ++x) {
        const Color32 &a = row0[2 * x], &b = row0[2 * x + 1], &c = row1[2 * x], &d = row1[2 * x + 1];
        // The sums are made in int, so four bytes cannot overflow; the added 2 rounds to nearest,
        // a sum of 6 giving 2.
        dst[x] = Color32{static_cast<uint8_t>((a.r + b.r + c.r + d.r + 2) / 4),
                         static_cast<uint8_t>((a.g + b.g + c.g + d.g + 2) / 4),
                         static_cast<uint8_t>((a.b + b.b + c.b + d.b + 2) / 4),
                         static_cast<uint8_t>((a.a + b.a + c.a + d.a + 2) / 4)};
      }
    }
    return out;
  }
  // An odd side (or one already a single pixel): each pixel the mean of the source
  // area it stands for, partly covered pixels weighted by their share, so no row or
  // column of the source is lost.
  struct Tap {
    int index;
    float weight;
  };
  // From 5 to 2 the scale is 2.5: output 0 takes pixels 0 and 1 at weight 0.4 and pixel 2 at 0.2;
  // output 1 takes pixel 2 at 0.2 and pixels 3 and 4 at 0.4. Dividing by the scale makes each
  // output's weights sum to about 1, which keeps brightness.
  auto taps = [](int from, int to) {
    std::vector<std::vector<Tap>> all(static_cast<size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
      const double lo = i * scale, hi = (i + 1) * scale;
      for (int s = static_cast<int>(lo); s < from && s < hi; ++s) {
        const double cover = std::min<double>(hi, s + 1) - std::max<double>(lo, s);
        // Drops slivers that come only from rounding in the bounds.
        if (cover > 1e-9) all[static_cast<size_t>(i)].push_back({s, static_cast<float>(cover / scale)});
      }
    }
    return all;
  };
  // The weight of a source pixel is its row share times its column share, so one list per axis is
  // enough.
  const auto xs = taps(w, nw), ys = taps(h, nh);
  for (int y = 0; y < nh; ++y) {
    for (int x = 0; x < nw; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (const Tap& ty : ys[static_cast<size_t>(y)]) {
        for (const Tap& tx : xs[static_cast<size_t>(x)]) {
          const Color32& c = src[static_cast<size_t>(ty.index) * w + tx.index];
          const float k = ty.weight * tx.weight;
          sum[0] += c.r * k, sum[1] += c.g * k, sum[2] += c.b * k, sum[3] += c.a * k;
        }
      }
      auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
      out[static_cast<size_t>(y) * nw + x] = Color32{channel(sum[0]), channel(sum[1]), channel(sum[2]), channel(sum[3])};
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
