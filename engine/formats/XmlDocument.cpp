/*
 * Wraps a pugixml tree so that callers handle only XmlDocument and the light XmlNode. Parse
 * decodes the bytes to UTF-8, keeps that text and builds the tree from it; LoadFile reads a file
 * and hands it to Parse. Nodes carry a raw node pointer and their document, which they need to
 * turn a byte offset into a line. A null node answers every query with an empty result or the
 * fallback, so lookups can be chained without checks.
 */
#include "engine/formats/XmlDocument.h"

#include <pugixml.hpp>

#include <algorithm>

#include "engine/formats/TextEncoding.h"
#include "engine/platform/ContentFile.h"

namespace zelv {

struct XmlDocument::Impl {
  pugi::xml_document doc;
  std::string text;                 // the parsed bytes, for line numbers
  std::vector<std::ptrdiff_t> lineStarts;  // offsets where lines begin, built on demand
};

namespace {

// N and P convert between pugixml's node handle and the untyped pointer stored in XmlNode, which
// keeps pugixml out of the header.
pugi::xml_node N(void* p) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p)); }
void* P(pugi::xml_node n) { return n.internal_object(); }

bool NameMatches(pugi::xml_node n, std::string_view name) {
  // Text, comments and other non-element nodes never match, not even for an empty name or "*".
  return n.type() == pugi::node_element && (name.empty() || name == "*" || name == n.name());
}

// The text below `top` in document order, walked through the parent links
// rather than by recursion, so nesting depth costs no stack.
void CollectText(pugi::xml_node top, std::string& out) {
  pugi::xml_node n = top.first_child();
  while (n) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
    if (n.type() == pugi::node_element && n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != top && !n.next_sibling()) n = n.parent();
    // Climbing back to `top` means its subtree is finished; going on from there would collect text
    // from the siblings of `top`.
    if (!n || n == top) break;
    n = n.next_sibling();
  }
}

}  // namespace

// ---------------------------------------------------------------- node

std::string XmlNode::name() const { return node_ ? N(node_).name() : std::string(); }

bool XmlNode::HasAttribute(std::string_view attribute) const {
  // The copy to std::string supplies the terminating zero that pugixml needs and a string_view
  // does not promise.
  return node_ && N(node_).attribute(std::string(attribute).c_str());
}

std::string XmlNode::Attribute(std::string_view attribute, std::string_view fallback) const {
  if (!node_) return std::string(fallback);
  pugi::xml_attribute a = N(node_).attribute(std::string(attribute).c_str());
  // The fallback is for a missing attribute only; one that is present but empty returns an empty
  // string.
  return a ? std::string(a.value()) : std::string(fallback);
}

std::string XmlNode::InnerText() const {
  std::string out;
  if (node_) CollectText(N(node_), out);
  return out;
}

std::vector<XmlNode> XmlNode::Children(std::string_view elementName) const {
  std::vector<XmlNode> out;
  if (!node_) return out;
  for (pugi::xml_node c = N(node_).first_child(); c; c = c.next_sibling()) {
    if (NameMatches(c, elementName)) out.push_back(XmlNode(P(c), doc_));
  }
  return out;
}

XmlNode XmlNode::Child(std::string_view elementName) const {
  if (!node_) return {};
  for (pugi::xml_node c = N(node_).first_child(); c; c = c.next_sibling()) {
    if (NameMatches(c, elementName)) return XmlNode(P(c), doc_);
  }
  return {};
}

XmlNode XmlNode::NextSibling(std::string_view elementName) const {
  if (!node_) return {};
  for (pugi::xml_node c = N(node_).next_sibling(); c; c = c.next_sibling()) {
    if (NameMatches(c, elementName)) return XmlNode(P(c), doc_);
  }
  return {};
}

int XmlNode::line() const {
  if (!node_ || !doc_) return 0;
  std::ptrdiff_t offset = N(node_).offset_debug();
  return offset < 0 ? 0 : doc_->LineAt(offset);
}

// ---------------------------------------------------------------- document

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can only destroy Impl where the type is complete.
XmlDocument::~XmlDocument() = default;

bool XmlDocument::Parse(std::string_view text) {
  // Read as the file declares (byte-order mark, UTF-16 start, declaration); a
  // file that is not what it declares is refused like a syntax fault.
  DecodedText decoded = TextEncoding::DecodeXml(text);
  impl_->text = std::move(decoded.utf8);
  // The line table was built from the previous text and would give wrong lines for the new one.
  impl_->lineStarts.clear();
  // Whitespace-only text is dropped between elements but kept when it is all an
  // element holds, so an entry of one space stays one space.
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
  // load_buffer parses a copy of its own, so impl_->text stays unaltered for counting lines. It
  // also discards the previous tree: nodes obtained before this call must not be used afterwards.
  pugi::xml_parse_result r =
      impl_->doc.load_buffer(impl_->text.data(), impl_->text.size(), options, pugi::encoding_utf8);
  decodingFailed_ = !decoded.ok;
  ok_ = static_cast<bool>(r) && decoded.ok;
  if (ok_) {
    error_.clear();
    errorLine_ = 0;
  } else if (!decoded.ok) {
    // A decoding fault takes precedence over a syntax fault, which may be no more than its
    // consequence. Its position is a byte offset inside the message, so no line is set.
    error_ = "the text cannot be decoded: " + decoded.error;
    errorLine_ = 0;
  } else {
    error_ = r.description();
    errorLine_ = LineAt(r.offset);
  }
  return ok_;
}

bool XmlDocument::LoadFile(const std::string& path) {
  std::string text, why;
  if (!ContentFile::ReadAll(path, text, &why)) {
    // Drops the tree of an earlier load, so root() gives a null node after a failed read.
    impl_->doc.reset();
    ok_ = false;
    error_ = "Cannot open file " + path + " (" + why + ")";
    errorLine_ = 0;
    return false;
  }
  return Parse(text);
}

XmlNode XmlDocument::root() const { return XmlNode(P(impl_->doc.document_element()), this); }

std::vector<XmlNode> XmlDocument::SelectNodes(std::string_view path) const {
  // Holds the elements matched so far, starting from the document itself. For "localization/entry"
  // the first step replaces it with the top element, the second with that element's entries. Going
  // through parents and children in order keeps the result in document order.
  std::vector<pugi::xml_node> current{impl_->doc};
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    std::string_view step = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
    // After the last step, pos lands beyond path.size(), which ends the loop.
    pos = slash == std::string_view::npos ? path.size() + 1 : slash + 1;
    // Empty steps are ignored, so "/a//b" selects the same as "a/b".
    if (step.empty()) continue;
    std::vector<pugi::xml_node> next;
    for (pugi::xml_node n : current) {
      for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (NameMatches(c, step)) next.push_back(c);
      }
    }
    current = std::move(next);
  }
  std::vector<XmlNode> out;
  for (pugi::xml_node n : current) {
    // A path without any step leaves only the document node here, which is not an element, so the
    // result is empty.
    if (n.type() == pugi::node_element) out.push_back(XmlNode(P(n), this));
  }
  return out;
}

int XmlDocument::LineAt(std::ptrdiff_t offset) const {
  auto& starts = impl_->lineStarts;
  if (starts.empty()) {
    starts.push_back(0);
    for (size_t i = 0; i < impl_->text.size(); ++i) {
      if (impl_->text[i] == '\n') starts.push_back(static_cast<std::ptrdiff_t>(i + 1));
    }
  }
  if (offset < 0) return 0;
  auto it = std::upper_bound(starts.begin(), starts.end(), offset);
  return static_cast<int>(it - starts.begin());
}

}  // namespace zelv
