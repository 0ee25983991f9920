#pragma once
// XML for the key-value files: documents whose elements each carry one
// `value` attribute, named by their key. The parser stays behind this header.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelv {

enum class XmlInput {
  Detect,  // from the byte-order mark, else UTF-16 if the first character is "<" in UTF-16,
           // else the declaration's encoding (UTF-8 when none)
  Utf8,    // UTF-8 whatever the declaration says (text deciphered in memory)
};

enum class XmlOutput {
  Utf16LeWithByteOrderMark,
  Utf8,  // no byte-order mark
};

struct XmlValueElements {
  // Every element that has a `value` attribute, at any depth, root included,
  // in document order (duplicates kept: the caller decides who wins).
  std::vector<std::pair<std::string, std::string>> entries;
  // False if the document is not well-formed, or its bytes are not valid in
  // the encoding it declares; `entries` then holds the elements whose start
  // tags were complete before a syntax fault (with U+FFFD for undecodable bytes).
  bool wellFormed = true;
  std::string error;  // why not, in English, with the byte offset
};

class Xml {
 public:
  static XmlValueElements ReadValueElements(std::string_view bytes, XmlInput input = XmlInput::Detect);

  // <?xml version="1.0" encoding="{declaredEncoding}"?>, then the root with
  // one empty child per entry, `value` attribute only, two-space indent, line
  // feeds. Entries whose names are not XML names would make the document
  // unreadable, so they are left out and listed in `skipped`.
  static std::string WriteValueElements(std::string_view rootName,
                                        const std::vector<std::pair<std::string, std::string>>& entries,
                                        XmlOutput output, std::string_view declaredEncoding = "utf-16",
                                        std::vector<std::string>* skipped = nullptr);

  // Whether `name` (UTF-8) is an XML 1.0 element name (no colon rules applied).
  static bool IsValidName(std::string_view name);
  // Whether `text` is valid UTF-8 made only of characters an XML 1.0 document can
  // hold (no control characters other than tab, line feed and carriage return).
  static bool IsValidText(std::string_view text);
};

}  // namespace zelv
