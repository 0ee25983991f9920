#pragma once
// Reading XML without exposing the parser to game code.
//
//   XmlDocument doc;
//   if (!doc.Parse(text)) Debug::LogError("line " + std::to_string(doc.errorLine()) + ": " + doc.error());
//   for (XmlNode entry : doc.SelectNodes("localization/entry"))
//     table[entry.Attribute("key")] = entry.InnerText();
//
// Nodes are light handles into their document and stay valid while it lives.
// Line breaks in text are normalised to "\n". A document that fails to parse keeps
// the nodes read before the fault, so callers can tell where it broke off.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelv {

class XmlDocument;

class XmlNode {
 public:
  XmlNode() = default;
  explicit operator bool() const { return node_ != nullptr; }

  // The element name; empty for a null node.
  std::string name() const;
  bool HasAttribute(std::string_view attribute) const;
  std::string Attribute(std::string_view attribute, std::string_view fallback = {}) const;
  // Every piece of text and CDATA inside the element, descendants included, in order.
  std::string InnerText() const;
  // Element children, all or only those with the given name.
  std::vector<XmlNode> Children(std::string_view elementName = {}) const;
  XmlNode Child(std::string_view elementName) const;
  XmlNode NextSibling(std::string_view elementName = {}) const;
  // The 1-based line of the element's start tag in the parsed text; 0 if unknown.
  int line() const;

 private:
  friend class XmlDocument;
  XmlNode(void* node, const XmlDocument* doc) : node_(node), doc_(doc) {}
  void* node_ = nullptr;
  const XmlDocument* doc_ = nullptr;
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // Parses the bytes of an XML file in the encoding it declares (a byte-order
  // mark, a UTF-16 start or the declaration; UTF-8 when none); false on a syntax
  // fault or on bytes that are not valid in that encoding.
  bool Parse(std::string_view text);
  // A content name or a file's absolute path, read through ContentFile.
  bool LoadFile(const std::string& path);

  bool ok() const { return ok_; }
  // The parser's description of the fault, and its 1-based line; empty / 0 if none.
  const std::string& error() const { return error_; }
  int errorLine() const { return errorLine_; }
  // The fault is in the bytes, not the markup: they are not what the file declares.
  bool decodingFailed() const { return decodingFailed_; }

  // The top element.
  XmlNode root() const;
  // The elements reached from the document along element names separated by "/"
  // ("localization/entry": every entry directly under a top element localization),
  // in document order. "*" matches any name.
  std::vector<XmlNode> SelectNodes(std::string_view path) const;

  // 1-based line of a byte offset into the parsed text.
  int LineAt(std::ptrdiff_t offset) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool ok_ = false;
  std::string error_;
  int errorLine_ = 0;
  bool decodingFailed_ = false;
};

}  // namespace zelv
