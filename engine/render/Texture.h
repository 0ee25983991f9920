#pragma once
// A 2D texture: RGBA8 pixels kept on the CPU (readable, writable) and uploaded to the
// graphics device by the renderer when they change. Repaints, previews, font atlases
// and render targets are all textures.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace zelv {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color32&) const = default;
};

class Texture : public Object {
 public:
  Texture(int width, int height, bool mipmaps = true);
  ~Texture() override;

  std::string name;
  int width() const { return width_; }
  int height() const { return height_; }
  bool mipmaps() const { return mipmaps_; }
  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Repeat;
  int anisoLevel = 1;

  // Pixels row by row from the bottom row up (texture coordinate v = 0 at the bottom).
  // A deferred texture decodes them here (or waits for its worker).
  const std::vector<Color32>& pixels() const {
    if (pending_) ResolvePending();
    return pixels_;
  }
  std::vector<Color32>& mutablePixels() {
    if (pending_) ResolvePending();
    ++version_;
    return pixels_;
  }
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 c);
  void SetPixels(const std::vector<Color32>& pixels);
  // Bilinear sample at texture coordinates u, v in [0, 1] (clamped).
  Color GetPixelBilinear(float u, float v) const;
  // Changes the size; pixels become transparent black.
  void Resize(int width, int height);
  // Marks the pixels as changed so the renderer uploads them again.
  void Apply() { ++version_; }
  uint64_t version() const { return version_; }
  // The mipmap levels of the present pixels (level 1 first, each made from the one
  // before by TextureScaling::Halve) when a worker made them beside the decode;
  // handed over once, empty otherwise.
  std::vector<std::vector<Color32>> TakeMipLevels() const;

  // The largest image side accepted from a file (content and repaints alike); a
  // device with a smaller limit gets the image halved until it fits.
  static constexpr int kMaxImageSize = 4096;
  // No PNG of an accepted size needs more bytes than this, even stored uncompressed.
  static constexpr std::uintmax_t kMaxFileBytes = 80ull << 20;

  // Decodes a PNG file or buffer (libpng). Returns null and sets `error` on failure.
  // `path` is a content name ("textures/Grass.png") or a file's absolute path.
  // The size is checked from the header before any pixel memory is taken.
  static std::shared_ptr<Texture> LoadPNG(const std::string& path, std::string* error = nullptr);
  static std::shared_ptr<Texture> DecodePNG(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
  static std::shared_ptr<Texture> DecodePNG(const uint8_t* bytes, size_t count, std::string* error = nullptr);
  // A PNG file of the game's own content: the file and its header are read and
  // checked now (size known at once); the pixels are decoded when first needed, or
  // ahead on a worker thread while a drawing device is in use (SetDecodeAhead), so a
  // headless run never decodes them and a drawing one decodes them beside the load.
  // Pixels that then fail to decode are logged as an error and read as transparent
  // black. Outside files (repaints) go through LoadPNG, which refuses them at once.
  static std::shared_ptr<Texture> LoadPNGDeferred(const std::string& path, bool mipmaps, std::string* error = nullptr);
  // Whether LoadPNGDeferred starts decoding at once on a worker thread; the renderer
  // sets it when it is given a device that draws.
  static void SetDecodeAhead(bool ahead);
  // Encodes as PNG (for screenshots and previews).
  bool SavePNG(const std::string& path, std::string* error = nullptr) const;
  std::vector<uint8_t> EncodePNG() const;

  // Renderer-side data (a GL texture name); opaque to everything else.
  std::shared_ptr<void> deviceData;

 private:
  struct Pending;
  void ResolvePending() const;
  int width_ = 0, height_ = 0;
  bool mipmaps_ = true;
  mutable std::vector<Color32> pixels_;
  mutable std::unique_ptr<Pending> pending_;
  mutable std::vector<std::vector<Color32>> mipLevels_;
  mutable uint64_t mipLevelsVersion_ = 0;
  uint64_t version_ = 1;
};

}  // namespace zelv
