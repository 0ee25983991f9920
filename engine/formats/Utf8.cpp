/*
 * Turns UTF-8 into code points and back. Decoding goes through Next one sequence at a time and
 * encoding through Append one code point at a time, so the handling of malformed input sits in
 * those two. Neither reports an error: U+FFFD appears in the result instead.
 */
#include "engine/formats/Utf8.h"

namespace zelv {

// The caller must ensure i < s.size(), since the lead byte is read unchecked.
char32_t Utf8::Next(std::string_view s, size_t& i) {
  const size_t n = s.size();
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int len = 0;
  char32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  bool ok = i + len <= n;
  for (int k = 1; ok && k < len; ++k) {
    // Each continuation byte adds six bits: for E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC.
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) ok = false;
    else cp = (cp << 6) | (cc & 0x3F);
  }
  // Overlong forms, surrogates and values past the Unicode range are malformed.
  static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (ok && (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
  if (!ok) {
    // Only the lead byte is skipped, so E2 41 gives U+FFFD and then "A" instead of swallowing the
    // letter.
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

std::u32string Utf8::Decode(std::string_view s) {
  std::u32string out;
  // Every step of Next consumes at least one byte, so the byte count is an upper bound.
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) out.push_back(Next(s, i));
  return out;
}

void Utf8::Append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Utf8::Encode(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) Append(out, c);
  return out;
}

size_t Utf8::Length(std::string_view s) { return Decode(s).size(); }

}  // namespace zelv
