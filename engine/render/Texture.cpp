#include "engine/render/Texture.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <fstream>
#include <future>
#include <system_error>

#include "engine/core/WorkerPool.h"
#include "engine/platform/ContentFile.h"
#include "engine/platform/Debug.h"
#include "engine/render/TextureScaling.h"

namespace zelv {

namespace {

std::atomic<bool> g_decodeAhead{false};

}  // namespace

// Pixels still to be decoded: the decoder, and its worker once started.
struct Texture::Pending {
  struct Decoded {
    std::vector<Color32> pixels;
    std::vector<std::vector<Color32>> mipLevels;
    std::string error;
  };
  std::function<std::vector<Color32>(std::string*)> decode;
  WorkerPool::Job<Decoded> worker;
};

Texture::Texture(int width, int height, bool mipmaps)
    : width_(std::max(0, width)), height_(std::max(0, height)), mipmaps_(mipmaps) {
  pixels_.assign(static_cast<size_t>(width_) * height_, Color32{0, 0, 0, 0});
}

// A decode under way is waited for, one not started is dropped (the job does that).
Texture::~Texture() = default;

void Texture::SetDecodeAhead(bool ahead) { g_decodeAhead = ahead; }

// Main thread only, like every other use of a texture; the worker touches nothing
// but its own copy of the file's bytes.
void Texture::ResolvePending() const {
  std::unique_ptr<Pending> pending = std::move(pending_);
  std::string error;
  std::vector<Color32> decoded;
  if (pending->worker.valid()) {
    Pending::Decoded result = pending->worker.get();
    decoded = std::move(result.pixels);
    error = std::move(result.error);
    mipLevels_ = std::move(result.mipLevels);
    mipLevelsVersion_ = version_;
  } else {
    decoded = pending->decode(&error);
  }
  if (decoded.size() == static_cast<size_t>(width_) * height_) {
    pixels_ = std::move(decoded);
  } else {
    Debug::LogError("Texture " + name + " could not be decoded: " + (error.empty() ? "wrong size" : error));
    pixels_.assign(static_cast<size_t>(width_) * height_, Color32{0, 0, 0, 0});
  }
}

std::vector<std::vector<Color32>> Texture::TakeMipLevels() const {
  if (pending_) ResolvePending();
  std::vector<std::vector<Color32>> levels = std::move(mipLevels_);
  mipLevels_.clear();
  if (mipLevelsVersion_ != version_) levels.clear();  // made from pixels since changed
  return levels;
}

Color32 Texture::GetPixel(int x, int y) const {
  if (width_ == 0 || height_ == 0) return {};
  if (pending_) ResolvePending();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (pending_) ResolvePending();
  pixels_[static_cast<size_t>(y) * width_ + x] = c;
  ++version_;
}

void Texture::SetPixels(const std::vector<Color32>& p) {
  if (p.size() != static_cast<size_t>(width_) * height_) return;
  pending_.reset();  // replaced whole: nothing left to decode
  pixels_ = p;
  ++version_;
}

Color Texture::GetPixelBilinear(float u, float v) const {
  if (width_ == 0 || height_ == 0) return Color(0, 0, 0, 0);
  u = std::clamp(u, 0.0f, 1.0f);
  v = std::clamp(v, 0.0f, 1.0f);
  float x = u * width_ - 0.5f, y = v * height_ - 0.5f;
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  auto at = [&](int px, int py) {
    Color32 c = GetPixel(px, py);
    return Vector4(c.r, c.g, c.b, c.a) / 255.0f;
  };
  Vector4 a = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
  Vector4 b = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
  Vector4 r = a * (1 - fy) + b * fy;
  return Color(r.x, r.y, r.z, r.w);
}

void Texture::Resize(int width, int height) {
  pending_.reset();
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(width_) * height_, Color32{0, 0, 0, 0});
  ++version_;
}

namespace {

// Reads the header of a PNG in memory and checks its size; on success `image` is
// ready for FinishImage (or png_image_free).
bool BeginImage(png_image& image, const uint8_t* bytes, size_t count, std::string* error) {
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (count == 0 || !png_image_begin_read_from_memory(&image, bytes, count)) {
    if (error) *error = count == 0 ? std::string("empty file") : std::string(image.message);
    png_image_free(&image);
    return false;
  }
  if (image.width > static_cast<png_uint_32>(Texture::kMaxImageSize) ||
      image.height > static_cast<png_uint_32>(Texture::kMaxImageSize)) {
    if (error) {
      *error = "the image is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
               " pixels; the largest accepted is " + std::to_string(Texture::kMaxImageSize) + " x " +
               std::to_string(Texture::kMaxImageSize);
    }
    png_image_free(&image);
    return false;
  }
  return true;
}

bool BeginImage(png_image& image, const std::string& bytes, std::string* error) {
  return BeginImage(image, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
}

// Decodes through libpng's simplified API into RGBA8, rows flipped so that row 0 is
// the bottom of the image, straight into the pixel rows (no second buffer).
bool FinishImage(png_image& image, std::vector<Color32>& out, std::string* error) {
  image.format = PNG_FORMAT_RGBA;
  const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  out.resize(static_cast<size_t>(w) * h);
  // A negative row stride writes the rows from the last one up.
  const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  int ok = png_image_finish_read(&image, nullptr, out.data(), stride, nullptr);
  if (!ok) {
    if (error) *error = image.message;
    png_image_free(&image);
    out.clear();
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<Texture> Texture::LoadPNG(const std::string& path, std::string* error) {
  // A content name or a file's absolute path; no image of an accepted size needs more
  // than the cap, so a longer file is refused before its bytes are read.
  std::string bytes;
  if (!ContentFile::ReadAll(path, bytes, error, kMaxFileBytes)) return nullptr;
  auto t = DecodePNG(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
  if (t) t->name = path;
  return t;
}

std::shared_ptr<Texture> Texture::DecodePNG(const std::vector<uint8_t>& bytes, std::string* error) {
  return DecodePNG(bytes.data(), bytes.size(), error);
}

std::shared_ptr<Texture> Texture::DecodePNG(const uint8_t* bytes, size_t count, std::string* error) {
  png_image image;
  if (!BeginImage(image, bytes, count, error)) return nullptr;
  std::vector<Color32> pixels;
  if (!FinishImage(image, pixels, error)) return nullptr;
  auto tex = std::make_shared<Texture>(0, 0);
  tex->width_ = static_cast<int>(image.width);
  tex->height_ = static_cast<int>(image.height);
  tex->pixels_ = std::move(pixels);
  return tex;
}

std::shared_ptr<Texture> Texture::LoadPNGDeferred(const std::string& path, bool mipmaps, std::string* error) {
  std::string why;
  auto bytes = std::make_shared<std::string>();
  png_image image;
  if (!ContentFile::ReadAll(path, *bytes, &why, kMaxFileBytes) || !BeginImage(image, *bytes, &why)) {
    if (error) *error = why;
    return nullptr;
  }
  png_image_free(&image);
  // The size is known now; the pixel memory is taken only when the pixels arrive.
  auto tex = std::make_shared<Texture>(0, 0, mipmaps);
  tex->width_ = static_cast<int>(image.width);
  tex->height_ = static_cast<int>(image.height);
  tex->name = path;
  tex->pending_ = std::make_unique<Pending>();
  tex->pending_->decode = [bytes](std::string* err) {
    png_image again;
    std::vector<Color32> pixels;
    if (BeginImage(again, *bytes, err)) FinishImage(again, pixels, err);
    return pixels;
  };
  if (g_decodeAhead) {
    try {
      auto decode = tex->pending_->decode;
      const int w = tex->width_, h = tex->height_;
      tex->pending_->worker = WorkerPool::Shared().Submit([decode, mipmaps, w, h] {
        Pending::Decoded out;
        out.pixels = decode(&out.error);
        // The mipmap levels too, so that the upload in the first frame only copies them.
        if (mipmaps && out.pixels.size() == static_cast<size_t>(w) * h) {
          int lw = w, lh = h;
          while (lw > 1 || lh > 1) {
            int nw = 0, nh = 0;
            out.mipLevels.push_back(
                TextureScaling::Halve(out.mipLevels.empty() ? out.pixels : out.mipLevels.back(), lw, lh, nw, nh));
            lw = nw;
            lh = nh;
          }
        }
        return out;
      });
    } catch (const std::system_error&) {
      // No thread to spare: decoded when first needed.
    }
  }
  return tex;
}

std::vector<uint8_t> Texture::EncodePNG() const {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width_);
  image.height = static_cast<png_uint_32>(height_);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rows(static_cast<size_t>(width_) * height_ * 4);
  for (int y = 0; y < height_; ++y) {
    std::memcpy(rows.data() + static_cast<size_t>(height_ - 1 - y) * width_ * 4,
                &pixels()[static_cast<size_t>(y) * width_], static_cast<size_t>(width_) * 4);
  }
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), 0, nullptr)) return {};
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rows.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

bool Texture::SavePNG(const std::string& path, std::string* error) const {
  std::vector<uint8_t> bytes = EncodePNG();
  if (bytes.empty()) {
    if (error) *error = "PNG encoding failed";
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace zelv
