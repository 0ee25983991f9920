/*
 * Checks conversion between UTF-8 and other encodings by comparing exact bytes and text.
 * DecodeToUtf8 takes an encoding that a byte order mark in the input overrides, and puts U+FFFD
 * where the input is broken. DecodeXml works out the encoding from the document itself and returns
 * a flag, the text and an error together.
 */
#include "engine/formats/TextEncoding.h"

#include <gtest/gtest.h>

namespace zelv {
namespace {

TEST(TextEncodingTest, Utf16LeRoundTripIncludingSurrogatePairs) {
  const std::string text = "Az Жё €😀";
  const std::string bytes = TextEncoding::Utf8ToUtf16Le(text, true);
  // The length 20 is spelled out because the bytes contain NULs: 2 for the mark, 14 for seven
  // two-byte units, 4 for the surrogate pair. U+1F600 less 0x10000 is 0xF600, which splits into
  // D83D and DE00, stored low byte first.
  EXPECT_EQ(bytes, std::string("\xFF\xFE" "A\0z\0 \0\x16\x04\x51\x04 \0\xAC\x20\x3D\xD8\x00\xDE", 20));
  EXPECT_EQ(TextEncoding::DecodeToUtf8(bytes, TextEncodingKind::Utf8), text);  // the mark decides
  EXPECT_EQ(TextEncoding::DecodeToUtf8(bytes.substr(2), TextEncodingKind::Utf16Le), text);
  EXPECT_EQ(TextEncoding::DecodeToUtf8("\xEF\xBB\xBF" "abc", TextEncodingKind::Utf16Le), "abc");
  EXPECT_EQ(TextEncoding::DecodeToUtf8(std::string("\xFE\xFF\x04\x16", 4), TextEncodingKind::Utf8), "Ж");
}

TEST(TextEncodingTest, BrokenSequencesBecomeReplacementCharacters) {
  const std::string fffd = "\uFFFD";
  // A high surrogate without its partner costs one U+FFFD, and the unit after it is still read.
  EXPECT_EQ(TextEncoding::DecodeToUtf8(std::string("\x3D\xD8" "a\0", 4), TextEncodingKind::Utf16Le), fffd + "a");
  // The odd byte left at the end cannot form a unit and becomes one U+FFFD.
  EXPECT_EQ(TextEncoding::DecodeToUtf8(std::string("a\0b", 3), TextEncodingKind::Utf16Le), "a" + fffd);
  EXPECT_EQ(TextEncoding::DecodeToUtf8("a\xC3(b", TextEncodingKind::Utf8), "a" + fffd + "(b");
  // These bytes would spell the surrogate U+D800, which UTF-8 forbids, so each byte is replaced on
  // its own.
  EXPECT_EQ(TextEncoding::DecodeToUtf8("\xED\xA0\x80", TextEncodingKind::Utf8), fffd + fffd + fffd);
}

// What an XML file says about its own encoding decides how it is read; a file
// that cannot be read as it says is reported, not silently mangled.
TEST(TextEncodingTest, XmlFilesAreDecodedAsTheyDeclare) {
  const std::string privet = "Привет";
  const std::string cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";  // the same in windows-1251
  auto decl = [](const std::string& enc) { return "<?xml version=\"1.0\" encoding=\"" + enc + "\"?>"; };
  // Built without a mark so that one case can prepend it and another can use the bytes bare.
  const std::string utf16 = TextEncoding::Utf8ToUtf16Le(decl("utf-16") + "<a>" + privet + "</a>", false);
  // Error offsets count from zero and include the mark: "<a>" puts the first bad byte at 3, while
  // the mark and three units put the lone surrogate at 8.
  const struct {
    const char* name;
    std::string bytes;
    bool ok;
    std::string text;     // the decoded text, when ok
    std::string mention;  // part of the error, when not
  } cases[] = {
      {"no declaration", "<a>" + privet + "</a>", true, "<a>" + privet + "</a>", ""},
      {"utf-8 with its mark", "\xEF\xBB\xBF<a>" + privet + "</a>", true, "<a>" + privet + "</a>", ""},
      {"utf-16 with its mark", "\xFF\xFE" + utf16, true, decl("utf-16") + "<a>" + privet + "</a>", ""},
      {"utf-16 without a mark", utf16, true, decl("utf-16") + "<a>" + privet + "</a>", ""},
      {"windows-1251", decl("windows-1251") + "<a>" + cp1251 + "</a>", true, decl("windows-1251") + "<a>" + privet + "</a>", ""},
      {"declaration in single quotes", "<?xml version='1.0' encoding='WINDOWS-1251'?><a>" + cp1251 + "</a>", true,
       "<?xml version='1.0' encoding='WINDOWS-1251'?><a>" + privet + "</a>", ""},
      {"koi8-r", decl("koi8-r") + "<a>\xF0\xD2\xC9\xD7\xC5\xD4</a>", true, decl("koi8-r") + "<a>" + privet + "</a>", ""},
      {"windows-1251 bytes without a declaration", "<a>" + cp1251 + "</a>", false, "", "not valid UTF-8 at byte 3"},
      {"declared utf-8, other bytes", decl("utf-8") + "<a>" + cp1251 + "</a>", false, "", "not valid UTF-8"},
      {"unknown encoding", decl("x-klingon") + "<a/>", false, "", "x-klingon"},
      {"lone surrogate in utf-16", std::string("\xFF\xFE<\0a\0>\0\x00\xD8<\0", 12), false, "", "UTF-16 at byte 8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedText d = TextEncoding::DecodeXml(c.bytes);
    EXPECT_EQ(d.ok, c.ok) << d.error;
    if (c.ok) {
      EXPECT_EQ(d.utf8, c.text);
      EXPECT_EQ(d.error, "");
    } else {
      EXPECT_NE(d.error.find(c.mention), std::string::npos) << d.error;
      // The search leaves out the ">" because the unknown-encoding case holds "<a/>".
      EXPECT_NE(d.utf8.find("<a"), std::string::npos) << "what could be read is kept: " << d.utf8;
    }
  }
}

}  // namespace
}  // namespace zelv
