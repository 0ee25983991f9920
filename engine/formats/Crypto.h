#pragma once
// AES in CBC mode with PKCS#7 padding, and Base64 text (standard alphabet,
// "=" padding, one line). Failures throw CryptoError with a short English
// message that callers may show or log as it stands.
#include <stdexcept>
#include <string>
#include <string_view>

namespace zelv {

class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Crypto {
 public:
  static std::string Base64Encode(std::string_view bytes);
  // White space (space, tab, CR, LF) is ignored; anything else outside the
  // alphabet, a length that is not a multiple of 4 or misplaced padding throws.
  static std::string Base64Decode(std::string_view text);

  // key: 16, 24 or 32 bytes (AES-128/192/256); iv: 16 bytes.
  static std::string AesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv);
  // Throws on a ciphertext that is empty or not whole blocks, and on wrong padding.
  static std::string AesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv);

  // "0a1B..." to bytes; false for anything but an even number of hex digits.
  static bool HexDecode(std::string_view hex, std::string& bytes);
};

}  // namespace zelv
