#pragma once
// Helpers for the repaint tests: PNG bytes of a given size, a PNG header that
// claims a huge image, and a listing of every file below a folder.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/render/Texture.h"

namespace zelv::testing {

inline std::string PngBytes(int width, int height, Color32 color = {200, 30, 30, 255}) {
  Texture t(width, height, false);
  for (auto& p : t.mutablePixels()) p = color;
  auto bytes = t.EncodePNG();
  return std::string(bytes.begin(), bytes.end());
}

// A PNG signature and IHDR chunk claiming width x height, with no image data.
inline std::string PngHeaderOnly(uint32_t width, uint32_t height) {
  std::string s = "\x89PNG\r\n\x1a\n";
  auto put32 = [&s](uint32_t v) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  put32(13);
  s += "IHDR";
  put32(width);
  put32(height);
  s += std::string("\x08\x06\x00\x00\x00", 5);
  put32(0);
  return s;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every path below `root` (files and folders), relative, with file sizes.
inline std::set<std::string> Tree(const std::filesystem::path& root) {
  std::set<std::string> out;
  std::error_code ec;
  if (!std::filesystem::exists(root, ec)) return out;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string rel = std::filesystem::relative(it->path(), root, ec).string();
    if (it->is_regular_file(ec)) rel += " " + std::to_string(it->file_size(ec));
    out.insert(rel);
  }
  return out;
}

}  // namespace zelv::testing
