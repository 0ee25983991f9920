#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Application.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureScaling.h"
#include "tests/support/LogCapture.h"

namespace zelv {
namespace {

uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> chunk(type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  Put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), chunk.begin(), chunk.end());
  Put32(out, Crc32(chunk.data(), chunk.size()));
}

// A PNG signature, a valid IHDR claiming `w` x `h` RGBA pixels and the start
// of an image data chunk: what a hostile 100-byte file looks like.
std::vector<uint8_t> HeaderOnlyPng(uint32_t w, uint32_t h) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Put32(ihdr, w);
  Put32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  PutChunk(out, "IHDR", ihdr);
  PutChunk(out, "IDAT", std::vector<uint8_t>(100 - out.size() - 12, 0));
  return out;
}

TEST(TextureTest, OversizedImagesAreRefusedFromTheHeader) {
  const struct {
    uint32_t w, h;
    const char* mentions;
  } cases[] = {
      {20000, 20000, "20000 x 20000"},  // 1.6 GB of pixels
      {70000, 70000, "70000 x 70000"},  // wraps a 32-bit size
      {4097, 1, "4097 x 1"},
      {1, 4097, "1 x 4097"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mentions);
    std::string error;
    EXPECT_EQ(Texture::DecodePNG(HeaderOnlyPng(c.w, c.h), &error), nullptr);
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_NE(error.find("4096 x 4096"), std::string::npos) << error;
  }
  // The largest accepted side decodes.
  Texture wide(4096, 2, false);
  wide.SetPixel(4095, 1, Color32{1, 2, 3, 4});
  std::string error;
  auto back = Texture::DecodePNG(wide.EncodePNG(), &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->width(), 4096);
  EXPECT_EQ(back->GetPixel(4095, 1), (Color32{1, 2, 3, 4}));
}

TEST(TextureTest, FileLargerThanAnyAcceptedImageIsNotRead) {
  const auto path = std::filesystem::path(Application::persistentDataPath()).parent_path() / "huge.png";
  std::filesystem::create_directories(path.parent_path());
  {
    std::ofstream out(path, std::ios::binary);
    auto header = HeaderOnlyPng(16, 16);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
  }
  std::filesystem::resize_file(path, Texture::kMaxFileBytes + 1);  // sparse: no disk used
  std::string error;
  EXPECT_EQ(Texture::LoadPNG(path.string(), &error), nullptr);
  EXPECT_NE(error.find("huge.png"), std::string::npos) << error;
  EXPECT_NE(error.find(std::to_string(Texture::kMaxFileBytes)), std::string::npos) << error;
  std::filesystem::remove(path);
}

// A content PNG read now but decoded later (at once or on a worker): its size is
// known before any pixel is, the pixels are the file's, and a body that fails to
// decode reads as transparent black with an error, not as a crash or garbage.
TEST(TextureTest, DeferredDecodeGivesTheSizeAtOnceAndThePixelsWhenAsked) {
  const auto dir = std::filesystem::path(Application::persistentDataPath()).parent_path() / "deferred";
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return (dir / name).string();
  };
  Texture picture(3, 2, false);
  picture.SetPixel(0, 0, Color32{10, 20, 30, 255});
  picture.SetPixel(2, 1, Color32{200, 100, 50, 128});
  const std::string good = write("good.png", picture.EncodePNG());
  const std::string broken = write("broken.png", HeaderOnlyPng(4, 4));
  for (bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "decoded ahead" : "decoded when asked");
    Texture::SetDecodeAhead(ahead);
    testing::LogCapture log;
    std::string error;
    auto t = Texture::LoadPNGDeferred(good, true, &error);
    ASSERT_NE(t, nullptr) << error;
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_TRUE(t->mipmaps());
    EXPECT_EQ(t->pixels(), picture.pixels());

    auto bad = Texture::LoadPNGDeferred(broken, false, &error);
    ASSERT_NE(bad, nullptr) << "the header alone is sound";
    EXPECT_EQ(bad->width(), 4);
    EXPECT_EQ(bad->GetPixel(3, 3), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(bad->pixels().size(), 16u);
    ASSERT_EQ(log.Of(LogType::Error).size(), 1u);
    EXPECT_NE(log.Of(LogType::Error)[0].find("broken.png"), std::string::npos);

    // Decoded ahead, a mipmapped texture brings its levels along, once, as the box
    // filter makes them; a changed image has none left to offer.
    std::vector<std::vector<Color32>> levels = t->TakeMipLevels();
    if (ahead) {
      ASSERT_EQ(levels.size(), 1u);  // 3 x 2 halves to 1 x 1 at once
      int nw = 0, nh = 0;
      EXPECT_EQ(levels[0], TextureScaling::Halve(picture.pixels(), 3, 2, nw, nh));
      EXPECT_TRUE(t->TakeMipLevels().empty()) << "handed over once";
      auto changed = Texture::LoadPNGDeferred(good, true, &error);
      changed->SetPixel(0, 0, Color32{1, 1, 1, 1});
      EXPECT_TRUE(changed->TakeMipLevels().empty());
      auto flat = Texture::LoadPNGDeferred(good, false, &error);
      EXPECT_TRUE(flat->TakeMipLevels().empty());
    } else {
      EXPECT_TRUE(levels.empty());
    }

    // Pixels set whole before the decode replace it.
    auto replaced = Texture::LoadPNGDeferred(good, false, &error);
    std::vector<Color32> red(6, Color32{255, 0, 0, 255});
    replaced->SetPixels(red);
    EXPECT_EQ(replaced->pixels(), red);

    EXPECT_EQ(Texture::LoadPNGDeferred((dir / "missing.png").string(), false, &error), nullptr);
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
  }
  Texture::SetDecodeAhead(false);
  std::filesystem::remove_all(dir);
}

// What reaches a device whose largest texture is smaller than the image: the
// whole picture, smaller, each pixel the mean of the block it stands for (a
// clipped copy with the old row length would come out sheared).
TEST(TextureScalingTest, FitsTheDeviceLimitByHalvingBothSides) {
  const struct {
    int w, h, mipLimit, maxSize, wantW, wantH;
  } cases[] = {
      {64, 32, 0, 16, 16, 8},
      {64, 32, 0, 64, 64, 32},   // fits: unchanged
      {64, 32, 1, 64, 32, 16},   // the quality setting's reduction alone
      {100, 12, 0, 30, 25, 3},   // sides that are not powers of two
      {4096, 1, 0, 1024, 1024, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " into " + std::to_string(c.maxSize));
    // Each pixel's red is its column, its green its row: any shear shows.
    std::vector<Color32> src(static_cast<size_t>(c.w) * c.h);
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        src[static_cast<size_t>(y) * c.w + x] = Color32{static_cast<uint8_t>(x * 255 / c.w), static_cast<uint8_t>(y * 255 / c.h), 7, 255};
      }
    }
    int w = 0, h = 0;
    std::vector<Color32> out = TextureScaling::ForDevice(src, c.w, c.h, c.mipLimit, c.maxSize, w, h);
    ASSERT_EQ(w, c.wantW);
    ASSERT_EQ(h, c.wantH);
    ASSERT_EQ(out.size(), static_cast<size_t>(w) * h);
    const double sx = double(c.w) / w, sy = double(c.h) / h;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const Color32 p = out[static_cast<size_t>(y) * w + x];
        // The source block's centre, in the source's own colour scale.
        const double wantR = ((x + 0.5) * sx - 0.5) * 255.0 / c.w;
        const double wantG = ((y + 0.5) * sy - 0.5) * 255.0 / c.h;
        ASSERT_NEAR(p.r, wantR, 255.0 / c.w * sx / 2 + 2) << x << "," << y;
        ASSERT_NEAR(p.g, wantG, 255.0 / c.h * sy / 2 + 2) << x << "," << y;
        ASSERT_EQ(p.b, 7);
        ASSERT_EQ(p.a, 255);
      }
    }
  }
}

}  // namespace
}  // namespace zelv
