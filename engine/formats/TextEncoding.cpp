#include "engine/formats/TextEncoding.h"

#include <cstdint>

#include "engine/formats/Utf8.h"

namespace zelv {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t cp) { Utf8::Append(out, cp); }
char32_t NextUtf8(std::string_view s, size_t& i) { return Utf8::Next(s, i); }

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2);
  auto unit = [&](size_t i) -> uint16_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? static_cast<uint16_t>(a << 8 | b) : static_cast<uint16_t>(b << 8 | a);
  };
  size_t i = 0;
  while (i + 1 < bytes.size()) {
    uint16_t u = unit(i);
    i += 2;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < bytes.size()) {
        uint16_t low = unit(i);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          i += 2;
          AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
          continue;
        }
      }
      AppendUtf8(out, kReplacement);
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, u);
    }
  }
  if (i < bytes.size()) AppendUtf8(out, kReplacement);  // a lone last byte
  return out;
}

std::string CleanUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) AppendUtf8(out, NextUtf8(s, i));
  return out;
}

}  // namespace

std::string TextEncoding::Utf8ToUtf16Le(std::string_view utf8, bool withByteOrderMark) {
  std::string out;
  out.reserve(utf8.size() * 2 + 2);
  if (withByteOrderMark) out += "\xFF\xFE";
  auto put = [&](uint16_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  };
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = NextUtf8(utf8, i);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      put(static_cast<uint16_t>(0xD800 + (cp >> 10)));
      put(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      put(static_cast<uint16_t>(cp));
    }
  }
  return out;
}

std::string TextEncoding::DecodeToUtf8(std::string_view bytes, TextEncodingKind assumed) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return CleanUtf8(bytes.substr(3));
  if (bytes.substr(0, 2) == "\xFF\xFE") return Utf16ToUtf8(bytes.substr(2), false);
  if (bytes.substr(0, 2) == "\xFE\xFF") return Utf16ToUtf8(bytes.substr(2), true);
  switch (assumed) {
    case TextEncodingKind::Utf16Le: return Utf16ToUtf8(bytes, false);
    case TextEncodingKind::Utf16Be: return Utf16ToUtf8(bytes, true);
    case TextEncodingKind::Utf8: break;
  }
  return CleanUtf8(bytes);
}

}  // namespace zelv
