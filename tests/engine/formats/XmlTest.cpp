/*
 * Checks a flat XML format in which each entry is an element name with a value attribute.
 * WriteValueElements turns an ordered list of pairs into a document in UTF-8 or marked UTF-16, and
 * ReadValueElements turns bytes back into pairs plus a wellFormed flag and an error. Most tests
 * send entries through both and compare the lists. Reading damaged input still returns the entries
 * completed before the damage, so callers must look at the flag as well.
 */
#include "engine/formats/Xml.h"

#include <gtest/gtest.h>

#include "engine/formats/TextEncoding.h"

namespace zelv {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

TEST(XmlTest, WritesTheFlatValueDocumentByteForByte) {
  const Entries entries = {{"FOV", "60"}, {"language", "Русский"}};
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n"
      "<Settings>\n"
      "  <FOV value=\"60\" />\n"
      "  <language value=\"Русский\" />\n"
      "</Settings>\n";
  // The declaration says utf-16 even in the UTF-8 output, so this text serves as the expected
  // value for both forms.
  EXPECT_EQ(Xml::WriteValueElements("Settings", entries, XmlOutput::Utf8), text);
  std::string utf16 = Xml::WriteValueElements("Settings", entries, XmlOutput::Utf16LeWithByteOrderMark);
  EXPECT_EQ(utf16, TextEncoding::Utf8ToUtf16Le(text, true));
  EXPECT_EQ(utf16.substr(0, 4), std::string("\xFF\xFE<\0", 4));

  // With no entries the root is written as one self-closing element.
  EXPECT_EQ(Xml::WriteValueElements("Statistics", {}, XmlOutput::Utf8),
            "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<Statistics />\n");
}

TEST(XmlTest, ValuesWithMarkupCharactersSurviveWritingAndReading) {
  // Line breaks and tabs are included because XML parsers turn raw ones inside an attribute into
  // spaces; they survive only as character references. An empty value must remain an entry.
  const Entries entries = {{"a", "say \"hi\" & <b>'x'</b>"}, {"b", "line1\nline2\ttab\r"}, {"c", ""}, {"d", "ё€😀"}};
  for (XmlOutput out : {XmlOutput::Utf8, XmlOutput::Utf16LeWithByteOrderMark}) {
    XmlValueElements read = Xml::ReadValueElements(Xml::WriteValueElements("Settings", entries, out));
    EXPECT_TRUE(read.wellFormed);
    EXPECT_EQ(read.entries, entries);
  }
}

TEST(XmlTest, ReadsEveryElementWithAValueAttributeWhateverTheRoot) {
  const std::string doc =
      "<?xml version=\"1.0\"?>"
      "<Config value=\"root\">"
      "  <A value=\"1\" other=\"x\"/>"
      "  <B other=\"no value\"/>"
      "  <C/>"
      "  <Group><D value=\"deep\"/></Group>"
      "  <A value=\"2\"/>"
      "</Config>";
  XmlValueElements read = Xml::ReadValueElements(doc);
  EXPECT_TRUE(read.wellFormed);
  // The root counts as an entry too, elements without a value attribute are passed over, and the
  // repeated A is kept twice in document order. The extra parentheses keep the macro from
  // splitting the braces at their commas.
  EXPECT_EQ(read.entries, (Entries{{"Config", "root"}, {"A", "1"}, {"D", "deep"}, {"A", "2"}}));
}

TEST(XmlTest, ADocumentCutAnywhereGivesOnlyWholeEntriesReadBeforeTheCut) {
  const Entries entries = {{"Hour", "2"}, {"Minute", "15"}, {"Passengers", "12345"}, {"Text", "a > b"}};
  for (XmlOutput out : {XmlOutput::Utf8, XmlOutput::Utf16LeWithByteOrderMark}) {
    const std::string whole = Xml::WriteValueElements("Statistics", entries, out);
    // Tries each shorter length, so UTF-16 is also cut in the middle of a unit.
    for (size_t n = 0; n < whole.size(); ++n) {
      // The ">" inside the last entry's value must not pass for the end of its tag.
      XmlValueElements read = Xml::ReadValueElements(whole.substr(0, n));
      // A write that died after n bytes: whatever is read must be a true
      // prefix of the entries, never a cut value such as "1" for "15".
      ASSERT_LE(read.entries.size(), entries.size());
      for (size_t i = 0; i < read.entries.size(); ++i) ASSERT_EQ(read.entries[i], entries[i]) << "cut at " << n;
      // The last two lengths are exempt: the final line break takes one byte in UTF-8 and two in
      // UTF-16, and a document lacking only that is still whole.
      if (n + 2 < whole.size()) {
        ASSERT_FALSE(read.wellFormed) << "cut at " << n;
      }
    }
    // Cut just after the third element's "/>": three entries survive.
    const std::string cut = Xml::WriteValueElements("Statistics", {entries[0], entries[1], entries[2]}, out);
    // "</Statistics>" and its line break are 14 characters, hence 14 bytes in UTF-8 and 28 in
    // UTF-16.
    XmlValueElements read = Xml::ReadValueElements(cut.substr(0, cut.size() - (out == XmlOutput::Utf8 ? 14 : 28)));
    EXPECT_FALSE(read.wellFormed);
    EXPECT_FALSE(read.error.empty());
    EXPECT_EQ(read.entries, (Entries{entries[0], entries[1], entries[2]}));
  }

  for (const char* junk : {"", "not xml at all", "<Settings><A value=\"1\"/>"}) {
    XmlValueElements r = Xml::ReadValueElements(junk);
    EXPECT_FALSE(r.wellFormed) << junk;
  }
}

TEST(XmlTest, OnlyXmlNamesAreWrittenAsElements) {
  // Letters outside ASCII, digits, dots, hyphens and colons are accepted within a name, but a
  // digit or hyphen may not start one, and the lone byte FF is not valid UTF-8.
  const std::pair<const char*, bool> names[] = {
      {"FOV", true},       {"Volume_ЛиАЗ-5292", true}, {"Probeg_Tatra.T3", true}, {"_x", true}, {"a:b", true},
      {"", false},         {"1abc", false},            {"a b", false},            {"-a", false}, {"a<b", false},
      {"a\"b", false},     {"\xff", false}};
  for (auto [name, valid] : names) EXPECT_EQ(Xml::IsValidName(name), valid) << name;

  std::vector<std::string> skipped;
  std::string doc = Xml::WriteValueElements("Settings", {{"Good", "1"}, {"Volume_My Tram", "0.5"}, {"Also", "2"}},
                                            XmlOutput::Utf8, "utf-16", &skipped);
  // A name that cannot be an element is left out and reported here, while its neighbours are still
  // written and the document stays well formed.
  EXPECT_EQ(skipped, std::vector<std::string>{"Volume_My Tram"});
  XmlValueElements read = Xml::ReadValueElements(doc);
  EXPECT_TRUE(read.wellFormed);
  EXPECT_EQ(read.entries, (Entries{{"Good", "1"}, {"Also", "2"}}));
}


// 50,000 levels once overflowed the stack of a recursive walk on every start.
TEST(XmlTest, DeeplyNestedDocumentsAreWalkedWithoutRecursion) {
  const int levels = 50000;
  std::string unclosed = "<Settings>";
  for (int i = 0; i < levels; ++i) unclosed += "<a>";  // 150 KB, never closed
  XmlValueElements r = Xml::ReadValueElements(unclosed);
  EXPECT_FALSE(r.wellFormed);
  EXPECT_TRUE(r.entries.empty());

  std::string deep = "<Settings>";
  // Names cycle through k0, k1 and k2, so the closing loop has to count down to match them: level
  // 49999 opens as k1 and must be closed first.
  for (int i = 0; i < levels; ++i) deep += "<k" + std::to_string(i % 3) + " value=\"" + std::to_string(i) + "\">";
  for (int i = levels - 1; i >= 0; --i) deep += "</k" + std::to_string(i % 3) + ">";
  deep += "<last value=\"x\"/></Settings>";
  r = Xml::ReadValueElements(deep);
  EXPECT_TRUE(r.wellFormed) << r.error;
  // One entry for each level and one for the element after them.
  ASSERT_EQ(r.entries.size(), static_cast<size_t>(levels) + 1);
  EXPECT_EQ(r.entries[levels - 1], (std::pair<std::string, std::string>{"k" + std::to_string((levels - 1) % 3), std::to_string(levels - 1)}));
  EXPECT_EQ(r.entries.back().first, "last") << "document order, after the deep branch";
}

}  // namespace
}  // namespace zelv
