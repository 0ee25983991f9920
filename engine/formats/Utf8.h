#pragma once
// UTF-8 text as code points and back. Malformed bytes decode to U+FFFD, so text
// from files or keyboards of any quality can be laid out and edited.
#include <string>
#include <string_view>

namespace zelv {

class Utf8 {
 public:
  static std::u32string Decode(std::string_view text);
  // The code point at byte `i`, moving `i` past it; a malformed sequence gives U+FFFD
  // and moves one byte.
  static char32_t Next(std::string_view text, size_t& i);
  static std::string Encode(std::u32string_view text);
  static void Append(std::string& out, char32_t codepoint);
  // Number of code points.
  static size_t Length(std::string_view text);
};

}  // namespace zelv
