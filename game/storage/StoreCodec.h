#pragma once
// How a store's map becomes the bytes of its file and back: an XML document with
// the store's root and one empty element per key carrying a `value` attribute,
// kept as plain UTF-16 XML (PlainXmlCodec) or enciphered (EncipheredXmlCodec).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/formats/Xml.h"

namespace zelv {

class StoreCodec {
 public:
  using Entries = std::vector<std::pair<std::string, std::string>>;
  virtual ~StoreCodec() = default;

  // The file's bytes. Keys that cannot be element names are left out and listed in
  // `skipped`. Throws std::exception when the bytes cannot be made.
  virtual std::string Encode(std::string_view root, const Entries& entries, std::vector<std::string>* skipped) const = 0;
  // The value elements of a file's bytes. Throws std::exception (its message names
  // the fault) when the bytes are not a file of this kind at all; a document that is
  // only damaged comes back with what could be read and wellFormed false.
  virtual XmlValueElements Decode(std::string_view bytes) const = 0;
};

}  // namespace zelv
