#pragma once
// The statistics file's form: UTF-16 LE text (byte-order mark FF FE) holding one
// line of Base64, which decodes to AES-CBC ciphertext (PKCS#7) of the UTF-8 XML
// document (declared "utf-16", as the format has always said).
//
// The key is 16, 24 or 32 characters used as bytes (24 gives AES-192); the
// initialisation vector is 16 bytes given as 32 hex digits.
#include <string>
#include <string_view>

#include "game/storage/StoreCodec.h"

namespace zelv {

class EncipheredXmlCodec final : public StoreCodec {
 public:
  EncipheredXmlCodec(std::string key, std::string_view initVectorHex);

  std::string Encode(std::string_view root, const Entries& entries, std::vector<std::string>* skipped) const override;
  // Throws on text that is not Base64, on ciphertext that is not whole blocks, on
  // wrong padding, and on a file that deciphers to nothing.
  XmlValueElements Decode(std::string_view bytes) const override;

  // UTF-8 text to Base64 of its ciphertext, and back. With an unusable key or vector
  // both log an error and return their argument unchanged. Decrypt throws on text
  // that is not Base64, on a ciphertext that is not whole blocks and on wrong padding.
  std::string Encrypt(std::string_view plainText) const;
  std::string Decrypt(std::string_view cipherText) const;

 private:
  bool Usable() const;
  // The deciphered bytes as they are (Decrypt decodes them as UTF-8 text).
  std::string DecryptBytes(std::string_view cipherText) const;

  std::string key_;
  std::string initVector_;  // 16 bytes when valid
  bool initVectorValid_ = false;
};

}  // namespace zelv
