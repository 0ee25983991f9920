/*
 * Hands both directions to Xml, which writes the entries as UTF-16 and lists in skipped the keys
 * it could not write.
 */
#include "game/storage/PlainXmlCodec.h"

namespace zelv {

std::string PlainXmlCodec::Encode(std::string_view root, const Entries& entries,
                                  std::vector<std::string>* skipped) const {
  return Xml::WriteValueElements(root, entries, XmlOutput::Utf16LeWithByteOrderMark, "utf-16", skipped);
}

XmlValueElements PlainXmlCodec::Decode(std::string_view bytes) const { return Xml::ReadValueElements(bytes); }

}  // namespace zelv
