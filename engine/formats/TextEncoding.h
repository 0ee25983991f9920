#pragma once
// Conversions between UTF-8 (the text inside the program) and the UTF-16
// that some stored files use. Broken sequences become U+FFFD rather than
// failing: a damaged file should lose a character, not the whole text.
#include <string>
#include <string_view>

namespace zelv {

enum class TextEncodingKind { Utf8, Utf16Le, Utf16Be };

struct DecodedText {
  std::string utf8;      // the text; on failure what could be read, broken parts as U+FFFD
  bool ok = true;        // false: the bytes are not what the file says they are
  std::string error;     // why not, naming the encoding and the byte offset
  std::string encoding;  // the encoding the bytes were read in ("utf-8", "windows-1251", ...)
};

class TextEncoding {
 public:
  // UTF-8 text to UTF-16 little-endian bytes, with the byte-order mark FF FE first if asked.
  static std::string Utf8ToUtf16Le(std::string_view utf8, bool withByteOrderMark);
  // The bytes of a text file to UTF-8. A byte-order mark (UTF-8, UTF-16 LE or
  // BE) decides the encoding and is dropped; without one, `assumed` is used.
  static std::string DecodeToUtf8(std::string_view bytes, TextEncodingKind assumed);

  // The bytes of an XML file read as the file itself says: a byte-order mark
  // decides; else a UTF-16 start ("<" beside a zero byte); else the encoding
  // named by the XML declaration, UTF-8 when there is none. Not ok when the
  // declared encoding is unknown or the bytes are not valid in it. The text
  // keeps its declaration as it stands.
  static DecodedText DecodeXml(std::string_view bytes);
  // Whether `bytes` is well-formed UTF-8 (no surrogates, no overlong forms);
  // if not, `badOffset` is where the first fault starts.
  static bool IsValidUtf8(std::string_view bytes, size_t* badOffset = nullptr);
};

}  // namespace zelv
