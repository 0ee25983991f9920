#pragma once
// Conversions between UTF-8 (the text inside the program) and the UTF-16
// that some stored files use. Broken sequences become U+FFFD rather than
// failing: a damaged file should lose a character, not the whole text.
#include <string>
#include <string_view>

namespace zelv {

enum class TextEncodingKind { Utf8, Utf16Le, Utf16Be };

class TextEncoding {
 public:
  // UTF-8 text to UTF-16 little-endian bytes, with the byte-order mark FF FE first if asked.
  static std::string Utf8ToUtf16Le(std::string_view utf8, bool withByteOrderMark);
  // The bytes of a text file to UTF-8. A byte-order mark (UTF-8, UTF-16 LE or
  // BE) decides the encoding and is dropped; without one, `assumed` is used.
  static std::string DecodeToUtf8(std::string_view bytes, TextEncodingKind assumed);
};

}  // namespace zelv
