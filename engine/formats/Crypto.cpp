/*
 * Encrypts and decrypts bytes with AES-CBC, converts them to and from Base64 text and reads hex
 * digits, with OpenSSL doing the cipher and Base64 work. Both cipher directions start in
 * NewContext, which checks the key and vector, and then make one Update and one Final call whose
 * lengths add up to the result. OpenSSL writes through bare pointers without knowing the buffer's
 * size, so each string is sized for the largest output first and trimmed afterwards. Bad input
 * throws CryptoError, except in HexDecode, which returns false.
 */
#include "engine/formats/Crypto.h"

#include <openssl/evp.h>

#include <memory>

namespace zelv {

namespace {

constexpr size_t kBlock = 16;

// The key's length alone picks the AES variant; a key of another length is refused, not cut or
// filled up.
const EVP_CIPHER* CipherFor(std::string_view key) {
  switch (key.size()) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: throw CryptoError("The key must be 16, 24 or 32 bytes long");
  }
}

// Lets the context be freed on every way out, including a CryptoError thrown half way.
struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// OpenSSL gets the key and vector as pointers without lengths and reads as many bytes as the
// cipher needs, so both sizes must be checked before the init call.
Ctx NewContext(std::string_view key, std::string_view iv, bool encrypt) {
  const EVP_CIPHER* cipher = CipherFor(key);
  if (iv.size() != kBlock) throw CryptoError("The initialisation vector must be 16 bytes long");
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw CryptoError("Out of memory for the cipher");
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  int ok = encrypt ? EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, k, v) : EVP_DecryptInit_ex(ctx.get(), cipher, nullptr, k, v);
  if (ok != 1) throw CryptoError("The cipher could not be set up");
  // Encryption and decryption must agree on this: one adds the padding, the other checks and
  // strips it.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
  return ctx;
}

// Base64Decode looks only at the sign of the result. '=' gives -1 like any foreign character,
// which is how padding before the end is caught.
int Base64Value(char ch) {
  if (ch >= 'A' && ch <= 'Z') return ch - 'A';
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
  if (ch >= '0' && ch <= '9') return ch - '0' + 52;
  if (ch == '+') return 62;
  if (ch == '/') return 63;
  return -1;
}

}  // namespace

std::string Crypto::Base64Encode(std::string_view bytes) {
  // Each started group of 3 bytes becomes 4 characters: 4 bytes need 4 * ((4 + 2) / 3) = 8.
  // EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Crypto::Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char ch : text) {
    if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') continue;
    clean.push_back(ch);
  }
  const char* invalid = "The input is not valid Base64 text";
  if (clean.size() % 4 != 0) throw CryptoError(std::string(invalid) + ": its length is not a multiple of 4");
  // Counts '=' in the last two places only. "ab=c" counts one too, but the loop below then meets
  // the '=' at index 2 and throws.
  size_t padding = 0;
  if (!clean.empty() && clean.back() == '=') padding++;
  if (clean.size() >= 2 && clean[clean.size() - 2] == '=') padding++;
  for (size_t i = 0; i + padding < clean.size(); ++i) {
    if (Base64Value(clean[i]) < 0) throw CryptoError(std::string(invalid) + ": it contains a character outside the alphabet");
  }
  if (clean.empty()) return {};
  std::string out(clean.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
  if (n < 0) throw CryptoError(invalid);
  // EVP_DecodeBlock counts padding as zero bytes: "TWE=" yields 3, and taking off 1 leaves the 2
  // bytes "Ma".
  out.resize(static_cast<size_t>(n) - padding);
  return out;
}

std::string Crypto::AesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv) {
  Ctx ctx = NewContext(key, iv, true);
  // Padding adds between 1 byte and a whole block, so one spare block is enough. 20 bytes become
  // 32 (16 from Update, 16 from Final), and 16 bytes become 32 as well.
  std::string out(plain.size() + kBlock, '\0');
  int len = 0, tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_EncryptUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), o + len, &tail) != 1)
    throw CryptoError("Encryption failed");
  out.resize(static_cast<size_t>(len + tail));
  return out;
}

std::string Crypto::AesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv) {
  Ctx ctx = NewContext(key, iv, false);
  if (cipher.empty() || cipher.size() % kBlock != 0)
    throw CryptoError("The ciphertext is not a whole number of 16-byte blocks (" + std::to_string(cipher.size()) +
                      " bytes)");
  // Update holds the last block back because it carries the padding, and Final strips it: the 32
  // bytes made from 20 come back as 16 + 4.
  std::string out(cipher.size() + kBlock, '\0');
  int len = 0, tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_DecryptUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(cipher.data()),
                        static_cast<int>(cipher.size())) != 1)
    throw CryptoError("Decryption failed");
  // A wrong key or damaged data often shows up only here, as padding that does not fit.
  if (EVP_DecryptFinal_ex(ctx.get(), o + len, &tail) != 1) throw CryptoError("The padding is invalid and cannot be removed");
  out.resize(static_cast<size_t>(len + tail));
  return out;
}

bool Crypto::HexDecode(std::string_view hex, std::string& bytes) {
  if (hex.size() % 2 != 0) return false;
  auto nibble = [](char ch) -> int {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
  };
  // Filled apart from `bytes`, which stays as it was when a bad digit turns up. Empty input is
  // valid and gives no bytes.
  std::string out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // The first digit fills the upper four bits: "1B" gives 1 << 4 | 11 = 27.
    out.push_back(static_cast<char>(hi << 4 | lo));
  }
  bytes = std::move(out);
  return true;
}

}  // namespace zelv
