#include "engine/formats/Xml.h"

#include <pugixml.hpp>

#include <cstdint>

#include "engine/formats/TextEncoding.h"

namespace zelv {

namespace {

class StringWriter : public pugi::xml_writer {
 public:
  explicit StringWriter(std::string& out) : out_(out) {}
  void write(const void* data, size_t size) override { out_.append(static_cast<const char*>(data), size); }

 private:
  std::string& out_;
};

struct Found {
  std::string name;
  std::string value;
  ptrdiff_t offset;  // of the element's name in the parsed text
};

// Every element below `top` in document order, walked through the parent links
// rather than by recursion: a file nests as deeply as it likes without
// reaching the end of the stack.
void Collect(const pugi::xml_node& top, std::vector<Found>& out) {
  pugi::xml_node n = top.first_child();
  while (n) {
    if (n.type() == pugi::node_element && n.first_attribute()) {
      pugi::xml_attribute value = n.attribute("value");
      std::string name = n.name();
      if (value && !name.empty()) out.push_back({std::move(name), value.value(), n.offset_debug()});
    }
    if (n.type() == pugi::node_element && n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != top && !n.next_sibling()) n = n.parent();
    if (!n || n == top) break;
    n = n.next_sibling();
  }
}

bool IsSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

// Where the start tag whose name begins at `offset` ends (one past its ">"),
// or npos if the text ends first.
size_t StartTagEnd(std::string_view text, size_t offset) {
  size_t p = offset;
  while (p < text.size() && !IsSpace(text[p]) && text[p] != '/' && text[p] != '>') p++;
  while (p < text.size()) {
    if (IsSpace(text[p])) {
      p++;
    } else if (text[p] == '>') {
      return p + 1;
    } else if (text[p] == '/') {
      return p + 1 < text.size() && text[p + 1] == '>' ? p + 2 : std::string_view::npos;
    } else {
      size_t eq = text.find('=', p);
      if (eq == std::string_view::npos) return eq;
      p = eq + 1;
      while (p < text.size() && IsSpace(text[p])) p++;
      if (p >= text.size()) return std::string_view::npos;
      size_t close = text.find(text[p], p + 1);
      if (close == std::string_view::npos) return close;
      p = close + 1;
    }
  }
  return std::string_view::npos;
}

bool NextCodePoint(std::string_view s, size_t& i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int len = b0 < 0x80 ? 1 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (len == 0 || i + static_cast<size_t>(len) > s.size()) return false;
  cp = len == 1 ? b0 : (b0 & (0x7F >> len));
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(len);
  return true;
}

bool IsNameStart(char32_t c) {
  return c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
  return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

}  // namespace

XmlValueElements Xml::ReadValueElements(std::string_view bytes, XmlInput input) {
  XmlValueElements result;
  // Parsed as UTF-8 text of our own, so that offsets point into `text`. Bytes
  // that are not what the file declares make it damaged: read as they stand,
  // every such character would be lost at the next save.
  std::string text;
  std::string decodeError;
  if (input == XmlInput::Utf8) {
    size_t bad = 0;
    if (!TextEncoding::IsValidUtf8(bytes, &bad)) decodeError = "not valid UTF-8 at byte " + std::to_string(bad);
    text = TextEncoding::DecodeToUtf8(bytes, TextEncodingKind::Utf8);
  } else {
    DecodedText decoded = TextEncoding::DecodeXml(bytes);
    if (!decoded.ok) decodeError = decoded.error;
    text = std::move(decoded.utf8);
  }
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  std::vector<Found> found;
  // After a fault the document still holds the nodes read before it.
  Collect(doc, found);
  if (!parsed) {
    result.wellFormed = false;
    result.error = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
  }
  if (!decodeError.empty()) {
    result.wellFormed = false;
    result.error = "cannot be decoded: " + decodeError + (parsed ? std::string() : "; then " + result.error);
  }
  for (Found& f : found) {
    // An element cut off inside its start tag may hold a cut-off value
    // ("15" read as "1"): only elements whose start tag closed before the
    // fault are believed.
    if (!parsed) {
      size_t end = f.offset < 0 ? std::string::npos : StartTagEnd(text, static_cast<size_t>(f.offset));
      if (end == std::string::npos || end > static_cast<size_t>(parsed.offset)) continue;
    }
    result.entries.emplace_back(std::move(f.name), std::move(f.value));
  }
  return result;
}

std::string Xml::WriteValueElements(std::string_view rootName,
                                    const std::vector<std::pair<std::string, std::string>>& entries, XmlOutput output,
                                    std::string_view declaredEncoding, std::vector<std::string>* skipped) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = std::string(declaredEncoding).c_str();
  pugi::xml_node root = doc.append_child(std::string(rootName).c_str());
  for (const auto& [name, value] : entries) {
    if (!IsValidName(name)) {
      if (skipped) skipped->push_back(name);
      continue;
    }
    root.append_child(name.c_str()).append_attribute("value") = value.c_str();
  }
  std::string out;
  StringWriter writer(out);
  if (output == XmlOutput::Utf16LeWithByteOrderMark) {
    doc.save(writer, "  ", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf16_le);
  } else {
    doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
  }
  return out;
}

bool Xml::IsValidName(std::string_view name) {
  if (name.empty()) return false;
  size_t i = 0;
  bool first = true;
  while (i < name.size()) {
    char32_t cp = 0;
    if (!NextCodePoint(name, i, cp)) return false;
    if (first ? !IsNameStart(cp) : !IsNameChar(cp)) return false;
    first = false;
  }
  return true;
}

bool Xml::IsValidText(std::string_view text) {
  if (!TextEncoding::IsValidUtf8(text)) return false;
  size_t i = 0;
  while (i < text.size()) {
    char32_t c = 0;
    if (!NextCodePoint(text, i, c)) return false;
    const bool ok = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
                    (c >= 0x10000 && c <= 0x10FFFF);
    if (!ok) return false;
  }
  return true;
}

}  // namespace zelv
