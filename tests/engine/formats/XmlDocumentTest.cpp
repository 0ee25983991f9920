/*
 * Checks a parsed XML tree through path selection, attributes, inner text and source line numbers.
 * Parse or LoadFile comes first and returns false on failure, leaving a message in error(). After
 * a syntax fault the line and the elements read so far stay available. Nodes are reached from the
 * root, or by a path whose first step is the root's own name.
 */
#include <gtest/gtest.h>

#include "engine/formats/XmlDocument.h"

namespace zelv {
namespace {

TEST(XmlDocumentTest, SelectsDirectChildrenInDocumentOrderWithTheirText) {
  const char* text =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<localization>\r\n"
      "  <entry key=\"a\" note=\"x\">Первая\r\nстрока</entry>\r\n"
      "  <group><entry key=\"nested\">ignored</entry></group>\r\n"
      "  <entry key=\"b\">x <b>bold</b> &amp; <![CDATA[<raw>]]></entry>\r\n"
      "  <entry key=\"space\"> </entry>\r\n"
      "  <entry key=\"empty\"></entry>\r\n"
      "  <entry>no key</entry>\r\n"
      "</localization>\r\n";
  XmlDocument doc;
  ASSERT_TRUE(doc.Parse(text)) << doc.error();
  EXPECT_EQ(doc.root().name(), "localization");
  auto entries = doc.SelectNodes("localization/entry");
  ASSERT_EQ(entries.size(), 5u);
  const struct {
    const char* key;
    const char* inner;
    int line;
  } want[] = {
      {"a", "Первая\nстрока", 3}, {"b", "x bold & <raw>", 6}, {"space", " ", 7}, {"empty", "", 8}, {"", "no key", 9},
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].Attribute("key"), want[i].key);
    // Inner text joins the text of nested elements, entities and CDATA in order, and a CRLF in the
    // source reads as a single line feed.
    EXPECT_EQ(entries[i].InnerText(), want[i].inner);
    EXPECT_EQ(entries[i].line(), want[i].line);
  }
  // A missing attribute also reads as an empty string, so HasAttribute is what tells the two
  // apart.
  EXPECT_FALSE(entries[4].HasAttribute("key"));
  EXPECT_EQ(entries[4].Attribute("key", "fallback"), "fallback");
  EXPECT_EQ(entries[0].Attribute("note"), "x");
  EXPECT_TRUE(doc.SelectNodes("other/entry").empty());
  // The five entries plus group.
  EXPECT_EQ(doc.SelectNodes("localization/*").size(), 6u);
  EXPECT_EQ(doc.root().Child("group").Child("entry").InnerText(), "ignored");
}

TEST(XmlDocumentTest, SyntaxFaultReportsItsLineAndKeepsWhatCameBefore) {
  const char* text =
      "<localization>\n"
      "  <entry key=\"a\">one</entry>\n"
      "  <entry key=\"b\">two</entyr>\n"
      "  <entry key=\"c\">three</entry>\n"
      "</localization>\n";
  XmlDocument doc;
  EXPECT_FALSE(doc.Parse(text));
  EXPECT_FALSE(doc.ok());
  EXPECT_NE(doc.error(), "");
  EXPECT_EQ(doc.errorLine(), 3);
  auto entries = doc.SelectNodes("localization/entry");
  // Stops the test before entries[0] and back() could touch an empty list.
  ASSERT_GE(entries.size(), 1u);
  EXPECT_EQ(entries[0].Attribute("key"), "a");
  EXPECT_EQ(entries.back().Attribute("key"), "b") << "the element being read when it broke off";
}

TEST(XmlDocumentTest, EmptyAndMissingInput) {
  XmlDocument doc;
  EXPECT_FALSE(doc.Parse(""));
  // After a failed parse the root tests false, and selecting from it gives an empty list.
  EXPECT_FALSE(doc.root());
  EXPECT_TRUE(doc.SelectNodes("localization/entry").empty());
  EXPECT_FALSE(doc.LoadFile("/nonexistent/file.xml"));
  EXPECT_NE(doc.error().find("/nonexistent/file.xml"), std::string::npos);
}


TEST(XmlDocumentTest, InnerTextOfADeeplyNestedEntry) {
  const int levels = 50000;
  std::string text = "<localization><entry key=\"deep\">a";
  for (int i = 0; i < levels; ++i) text += "<b>";
  text += "z";
  for (int i = 0; i < levels; ++i) text += "</b>";
  text += "c</entry><entry key=\"next\">n</entry></localization>";
  XmlDocument doc;
  ASSERT_TRUE(doc.Parse(text)) << doc.error();
  auto entries = doc.SelectNodes("localization/entry");
  ASSERT_EQ(entries.size(), 2u);
  // The text before, inside and after the 50,000 levels must come out in document order, without
  // running on into the next entry.
  EXPECT_EQ(entries[0].InnerText(), "azc");
  EXPECT_EQ(entries[1].InnerText(), "n");
}

}  // namespace
}  // namespace zelv
