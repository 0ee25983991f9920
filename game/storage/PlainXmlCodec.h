#pragma once
// The settings file's form: UTF-16 LE XML with a byte-order mark, declared "utf-16".
// Reading detects the encoding, so a UTF-8 file written by hand loads too.
#include "game/storage/StoreCodec.h"

namespace zelv {

class PlainXmlCodec final : public StoreCodec {
 public:
  std::string Encode(std::string_view root, const Entries& entries, std::vector<std::string>* skipped) const override;
  XmlValueElements Decode(std::string_view bytes) const override;
};

}  // namespace zelv
