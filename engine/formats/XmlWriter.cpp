/*
 * Builds an XML document in memory and serialises it to a UTF-8 string. The constructor creates
 * the declaration and the root, callers extend the tree through Element handles, and SaveUtf8
 * writes out whatever it holds at that moment. An Element only points into the tree owned by the
 * writer, so it must not outlive it.
 */
#include "engine/formats/XmlWriter.h"

#include <pugixml.hpp>

namespace zelv {

namespace {

pugi::xml_node N(void* p) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p)); }

class StringSink : public pugi::xml_writer {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  // pugixml may deliver the output in several chunks, so each one is appended.
  void write(const void* data, size_t size) override { out_.append(static_cast<const char*>(data), size); }

 private:
  std::string& out_;
};

}  // namespace

struct XmlWriter::Impl {
  pugi::xml_document doc;
  pugi::xml_node root;
};

XmlWriter::XmlWriter(std::string_view rootName) : impl_(std::make_unique<Impl>()) {
  // Children are written in the order they were appended, so the declaration has to come before
  // the root.
  pugi::xml_node decl = impl_->doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "utf-8";
  impl_->root = impl_->doc.append_child(std::string(rootName).c_str());
}

XmlWriter::~XmlWriter() = default;

XmlWriter::Element XmlWriter::root() { return Element(impl_->root.internal_object()); }

XmlWriter::Element XmlWriter::Element::Append(std::string_view name) {
  // A null element yields another null element, so a chain of calls on it does nothing.
  if (!node_) return {};
  return Element(N(node_).append_child(std::string(name).c_str()).internal_object());
}

XmlWriter::Element& XmlWriter::Element::SetText(std::string_view text) {
  if (!node_) return *this;
  pugi::xml_node n = N(node_);
  // No text at all keeps the element empty ("<route />"), as an empty string is written.
  while (pugi::xml_node c = n.find_child([](pugi::xml_node x) { return x.type() == pugi::node_pcdata; })) n.remove_child(c);
  // Text goes in as plain characters; pugixml escapes "<" and "&" when saving.
  if (!text.empty()) n.text().set(std::string(text).c_str());
  return *this;
}

XmlWriter::Element& XmlWriter::Element::SetAttribute(std::string_view name, std::string_view value) {
  if (node_) N(node_).append_attribute(std::string(name).c_str()) = std::string(value).c_str();
  return *this;
}

std::string XmlWriter::SaveUtf8(bool byteOrderMark) const {
  std::string out;
  StringSink sink(out);
  unsigned flags = pugi::format_indent;
  if (byteOrderMark) flags |= pugi::format_write_bom;
  impl_->doc.save(sink, "  ", flags, pugi::encoding_utf8);
  return out;
}

}  // namespace zelv
