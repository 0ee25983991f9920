// libFuzzer target: any bytes as a PNG, decoded as textures and repaints are. A
// decoded image is within the size limit and comes back unchanged through the
// encoder. Run by scripts/fuzz.sh.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/render/Texture.h"

using namespace zelv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  auto t = Texture::DecodePNG(bytes, &error);
  if (!t) {
    if (error.empty()) fuzz::Fault("png", "a refused image without a message");
    return 0;
  }
  if (t->width() < 1 || t->height() < 1 || t->width() > Texture::kMaxImageSize || t->height() > Texture::kMaxImageSize)
    fuzz::Fault("png", "decoded " + std::to_string(t->width()) + " x " + std::to_string(t->height()));
  if (t->pixels().size() != static_cast<size_t>(t->width()) * static_cast<size_t>(t->height()))
    fuzz::Fault("png", "pixel count does not match the size");
  auto back = Texture::DecodePNG(t->EncodePNG(), &error);
  if (!back || back->pixels() != t->pixels()) fuzz::Fault("png", "the pixels do not survive encoding: " + error);
  return 0;
}
