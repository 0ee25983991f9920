#pragma once
// Writing XML documents element by element without exposing the writer library.
//
//   XmlWriter doc("SaveData");
//   XmlWriter::Element objects = doc.root().Append("objects");
//   objects.Append("FileVersion").SetText("1");
//   std::string bytes = doc.SaveUtf8();
//
// The output: the declaration (version 1.0, encoding utf-8), one element per line,
// two spaces of indent per level, line feeds, text and attribute values escaped.
// An element with no text and no children is written empty ("<route />").
#include <memory>
#include <string>
#include <string_view>

namespace zelv {

class XmlWriter {
 public:
  class Element {
   public:
    Element() = default;
    explicit operator bool() const { return node_ != nullptr; }
    // A new last child element.
    Element Append(std::string_view name);
    // Replaces the element's text; the empty text leaves the element empty.
    Element& SetText(std::string_view text);
    Element& SetAttribute(std::string_view name, std::string_view value);

   private:
    friend class XmlWriter;
    explicit Element(void* node) : node_(node) {}
    void* node_ = nullptr;
  };

  explicit XmlWriter(std::string_view rootName);
  ~XmlWriter();
  XmlWriter(const XmlWriter&) = delete;
  XmlWriter& operator=(const XmlWriter&) = delete;

  Element root();
  // The whole document in UTF-8, with the byte-order mark EF BB BF in front when asked.
  std::string SaveUtf8(bool byteOrderMark = true) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelv
