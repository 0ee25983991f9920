/*
 * Converts text between UTF-8, UTF-16 and the encodings iconv knows, and finds out which one an
 * XML file uses. DecodeToUtf8 replaces faults silently, while DecodeXml also reports the first one
 * with its byte offset and still returns readable text. Both look for a byte order mark first,
 * because it outranks an assumed or declared encoding. DecodeXml then tries the zero-byte pattern
 * of UTF-16, then the XML declaration, and falls back to UTF-8.
 */
#include "engine/formats/TextEncoding.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstdint>

#include "engine/formats/Utf8.h"

namespace zelv {

namespace {

// Written to the output in place of input that cannot be decoded.
constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t cp) { Utf8::Append(out, cp); }
char32_t NextUtf8(std::string_view s, size_t& i) { return Utf8::Next(s, i); }

// Never fails: each lone surrogate and an odd last byte become one replacement character.
// ValidUtf16 is the strict counterpart that finds where the fault is.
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
        // The second unit is consumed only if it completes the pair. Otherwise just the high
        // surrogate is replaced, and the next round reads that unit again as a character of its
        // own.
        uint16_t low = unit(i);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          i += 2;
          // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
          // 0x1F600.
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

// Declared ahead because Convert falls back to it.
std::string CleanUtf8(std::string_view s);

// Strict UTF-16: false (with the byte offset) at the first lone surrogate or odd byte.
bool ValidUtf16(std::string_view bytes, bool bigEndian, size_t& bad) {
  auto unit = [&](size_t i) -> uint16_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? static_cast<uint16_t>(a << 8 | b) : static_cast<uint16_t>(b << 8 | a);
  };
  size_t i = 0;
  while (i + 1 < bytes.size()) {
    const uint16_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      // A high surrogate needs two more bytes after its own, and they must form a low one. The
      // offset reported is that of the high surrogate.
      if (i + 3 >= bytes.size() || unit(i + 2) < 0xDC00 || unit(i + 2) > 0xDFFF) {
        bad = i;
        return false;
      }
      i += 4;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      bad = i;
      return false;
    } else {
      i += 2;
    }
  }
  if (i < bytes.size()) {
    bad = i;
    return false;
  }
  return true;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed: tolower is undefined for negative values, which bytes
  // from 0x80 up have where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The encoding named by an XML declaration at the start of ASCII-compatible bytes;
// empty when there is no declaration or it names none.
std::string DeclaredEncoding(std::string_view bytes) {
  if (bytes.substr(0, 5) != "<?xml") return {};
  const size_t end = bytes.find("?>");
  // Without a closing "?>" only the first 256 bytes are searched, so a broken file is not scanned
  // to its end for the word "encoding".
  const std::string_view decl = bytes.substr(0, end == std::string_view::npos ? std::min<size_t>(bytes.size(), 256) : end);
  size_t p = decl.find("encoding");
  if (p == std::string_view::npos) return {};
  p += 8;
  while (p < decl.size() && (decl[p] == ' ' || decl[p] == '\t' || decl[p] == '\r' || decl[p] == '\n')) ++p;
  if (p >= decl.size() || decl[p] != '=') return {};
  ++p;
  while (p < decl.size() && (decl[p] == ' ' || decl[p] == '\t' || decl[p] == '\r' || decl[p] == '\n')) ++p;
  if (p >= decl.size() || (decl[p] != '"' && decl[p] != '\'')) return {};
  // The closing quote must be the same kind as the opening one.
  const size_t close = decl.find(decl[p], p + 1);
  if (close == std::string_view::npos) return {};
  return std::string(decl.substr(p + 1, close - p - 1));
}

bool IsUtf8Name(const std::string& lower) { return lower == "utf-8" || lower == "utf8"; }
bool IsUtf16Name(const std::string& lower) {
  return lower == "utf-16" || lower == "utf16" || lower == "utf-16le" || lower == "utf-16be" || lower == "unicode" ||
         lower == "ucs-2";
}
bool IsAsciiName(const std::string& lower) { return lower == "us-ascii" || lower == "ascii"; }

// Any other encoding through the C library's converters. False at the first
// byte that is not valid in it, or when the encoding is not known at all.
bool Convert(std::string_view bytes, const std::string& encoding, DecodedText& out) {
  iconv_t cd = ::iconv_open("UTF-8", encoding.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    out.ok = false;
    out.error = "the declared encoding \"" + encoding + "\" is not one this game can read";
    // The text is still filled in, read as UTF-8, so the caller gets something to show beside the
    // error.
    out.utf8 = CleanUtf8(bytes);
    return false;
  }
  std::string result;
  result.reserve(bytes.size() * 2);
  char buffer[4096];
  // iconv takes a non-const pointer for its input but does not write through it.
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    const size_t r = ::iconv(cd, &in, &inLeft, &o, &oLeft);
    result.append(buffer, static_cast<size_t>(o - buffer));
    // E2BIG only means the buffer is full. Its contents have been appended, and iconv has moved
    // `in` and `inLeft` forward, so the next round continues from there.
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // Not valid in the encoding (or cut off at the end): note the first, go on.
    if (out.ok) {
      out.ok = false;
      // iconv stops at the start of the faulty sequence, so the bytes already consumed give its
      // offset. Only the first fault is recorded.
      out.error = "not valid " + encoding + " at byte " + std::to_string(bytes.size() - inLeft);
    }
    Utf8::Append(result, kReplacement);
    // One byte is skipped and conversion tried again. Without this step the loop would meet the
    // same byte forever.
    ++in;
    --inLeft;
  }
  ::iconv_close(cd);
  out.utf8 = std::move(result);
  return out.ok;
}

// Decodes and encodes again, so that malformed input comes out as replacement characters and the
// result is well-formed.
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
  // Low byte first, whatever the byte order of the machine.
  auto put = [&](uint16_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  };
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = NextUtf8(utf8, i);
    if (cp >= 0x10000) {
      // The reverse of the pairing in Utf16ToUtf8: 0x1F600 less 0x10000 is 0xF600, whose upper ten
      // bits give D83D and lower ten DE00.
      cp -= 0x10000;
      put(static_cast<uint16_t>(0xD800 + (cp >> 10)));
      put(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      put(static_cast<uint16_t>(cp));
    }
  }
  return out;
}

// `assumed` matters only when there is no byte order mark. The mark itself is not part of the
// result.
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

// badOffset may be null, and it is written only when a fault is found.
bool TextEncoding::IsValidUtf8(std::string_view bytes, size_t* badOffset) {
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t at = i;
    const char32_t cp = NextUtf8(bytes, i);
    // U+FFFD stands for a fault unless the file really holds its three bytes.
    if (cp == kReplacement && bytes.substr(at, 3) != "\xEF\xBF\xBD") {
      if (badOffset) *badOffset = at;
      return false;
    }
  }
  return true;
}

DecodedText TextEncoding::DecodeXml(std::string_view bytes) {
  DecodedText d;
  // Both lambdas fill the shared `d`. `skipped` is the length of the mark cut off before decoding,
  // added back so that the offset counts from the start of the file.
  auto utf16 = [&](std::string_view body, bool bigEndian, size_t skipped) {
    d.encoding = bigEndian ? "utf-16be" : "utf-16le";
    d.utf8 = Utf16ToUtf8(body, bigEndian);
    size_t bad = 0;
    if (!ValidUtf16(body, bigEndian, bad)) {
      d.ok = false;
      d.error = "not valid UTF-16 at byte " + std::to_string(bad + skipped);
    }
    return d;
  };
  auto utf8 = [&](std::string_view body, size_t skipped) {
    d.encoding = "utf-8";
    d.utf8 = CleanUtf8(body);
    size_t bad = 0;
    if (!IsValidUtf8(body, &bad)) {
      d.ok = false;
      d.error = "not valid UTF-8 at byte " + std::to_string(bad + skipped);
    }
    return d;
  };
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return utf8(bytes.substr(3), 3);
  if (bytes.substr(0, 2) == "\xFF\xFE") return utf16(bytes.substr(2), false, 2);
  if (bytes.substr(0, 2) == "\xFE\xFF") return utf16(bytes.substr(2), true, 2);
  // XML begins with '<', so a zero byte beside it reveals UTF-16 and its byte order even without a
  // mark. This has to come before the declaration is read, since that search expects one byte per
  // character.
  if (bytes.size() >= 2 && bytes[0] == '<' && bytes[1] == '\0') return utf16(bytes, false, 0);
  if (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] == '<') return utf16(bytes, true, 0);
  const std::string declared = DeclaredEncoding(bytes);
  const std::string lower = Lower(declared);
  // A UTF-16 declaration on bytes that are not UTF-16 cannot be true of them;
  // the bytes themselves are read as UTF-8.
  if (declared.empty() || IsUtf8Name(lower) || IsUtf16Name(lower)) return utf8(bytes, 0);
  if (IsAsciiName(lower)) {
    // Called for its effect on `d`; the returned copy is not used. ASCII is a subset of UTF-8, so
    // the text is already right and only the name and the stricter check remain.
    utf8(bytes, 0);
    d.encoding = lower;
    // Skipped if the UTF-8 check has already failed, so that its error stays. Valid UTF-8 with a
    // byte of 0x80 or more is reported here instead.
    for (size_t i = 0; i < bytes.size() && d.ok; ++i) {
      if (static_cast<unsigned char>(bytes[i]) >= 0x80) {
        d.ok = false;
        d.error = "not valid " + declared + " at byte " + std::to_string(i);
      }
    }
    return d;
  }
  d.encoding = lower;
  // Gets the name as the file spells it, so an error message quotes it unchanged, while `encoding`
  // holds the lower-case form.
  Convert(bytes, declared, d);
  return d;
}

}  // namespace zelv
