#include "engine/formats/TextEncoding.h"

#include <gtest/gtest.h>

namespace zelv {
namespace {

TEST(TextEncodingTest, Utf16LeRoundTripIncludingSurrogatePairs) {
  const std::string text = "Az Жё €😀";
  const std::string bytes = TextEncoding::Utf8ToUtf16Le(text, true);
  EXPECT_EQ(bytes, std::string("\xFF\xFE" "A\0z\0 \0\x16\x04\x51\x04 \0\xAC\x20\x3D\xD8\x00\xDE", 20));
  EXPECT_EQ(TextEncoding::DecodeToUtf8(bytes, TextEncodingKind::Utf8), text);  // the mark decides
  EXPECT_EQ(TextEncoding::DecodeToUtf8(bytes.substr(2), TextEncodingKind::Utf16Le), text);
  EXPECT_EQ(TextEncoding::DecodeToUtf8("\xEF\xBB\xBF" "abc", TextEncodingKind::Utf16Le), "abc");
  EXPECT_EQ(TextEncoding::DecodeToUtf8(std::string("\xFE\xFF\x04\x16", 4), TextEncodingKind::Utf8), "Ж");
}

TEST(TextEncodingTest, BrokenSequencesBecomeReplacementCharacters) {
  const std::string fffd = "\uFFFD";
  EXPECT_EQ(TextEncoding::DecodeToUtf8(std::string("\x3D\xD8" "a\0", 4), TextEncodingKind::Utf16Le), fffd + "a");
  EXPECT_EQ(TextEncoding::DecodeToUtf8(std::string("a\0b", 3), TextEncodingKind::Utf16Le), "a" + fffd);
  EXPECT_EQ(TextEncoding::DecodeToUtf8("a\xC3(b", TextEncodingKind::Utf8), "a" + fffd + "(b");
  EXPECT_EQ(TextEncoding::DecodeToUtf8("\xED\xA0\x80", TextEncodingKind::Utf8), fffd + fffd + fffd);
}

}  // namespace
}  // namespace zelv
