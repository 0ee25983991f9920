/*
 * Turns a list of entries into an enciphered file and back. Encode writes the entries as XML,
 * encrypts that with AES-CBC, turns the result into Base64 and stores the text as UTF-16LE; Decode
 * undoes the steps in reverse order. The constructor fixes the key and the initialization vector,
 * and both directions check them through Usable before each use.
 */
#include "game/storage/EncipheredXmlCodec.h"

#include <stdexcept>

#include "engine/formats/Crypto.h"
#include "engine/formats/TextEncoding.h"
#include "engine/platform/Debug.h"

namespace zelv {

namespace {

constexpr const char* kBadKey = "Некорректный ключ шифрования. Ключ должен быть длиной 16, 24 или 32 символа.";
constexpr const char* kBadInitVector =
    "Некорректный вектор инициализации шифрования. Он должен состоять из 32 шестнадцатеричных цифр (16 байт).";

}  // namespace

EncipheredXmlCodec::EncipheredXmlCodec(std::string key, std::string_view initVectorHex) : key_(std::move(key)) {
  // The vector must be exactly one AES block, 16 bytes or 32 hex digits. A bad one is only
  // remembered here; Usable reports it when the codec is used.
  initVectorValid_ = Crypto::HexDecode(initVectorHex, initVector_) && initVector_.size() == 16;
}

bool EncipheredXmlCodec::Usable() const {
  // These lengths select AES-128, AES-192 and AES-256. size() counts bytes, so a letter outside
  // ASCII in a UTF-8 key counts more than once.
  if (key_.size() != 16 && key_.size() != 24 && key_.size() != 32) {
    Debug::LogError(kBadKey);
    return false;
  }
  if (!initVectorValid_) {
    Debug::LogError(kBadInitVector);
    return false;
  }
  return true;
}

std::string EncipheredXmlCodec::Encrypt(std::string_view plainText) const {
  if (!Usable()) return std::string(plainText);
  return Crypto::Base64Encode(Crypto::AesCbcEncrypt(plainText, key_, initVector_));
}

std::string EncipheredXmlCodec::DecryptBytes(std::string_view cipherText) const {
  if (!Usable()) return std::string(cipherText);
  return Crypto::AesCbcDecrypt(Crypto::Base64Decode(cipherText), key_, initVector_);
}

std::string EncipheredXmlCodec::Decrypt(std::string_view cipherText) const {
  return TextEncoding::DecodeToUtf8(DecryptBytes(cipherText), TextEncodingKind::Utf8);
}

std::string EncipheredXmlCodec::Encode(std::string_view root, const Entries& entries,
                                       std::vector<std::string>* skipped) const {
  std::string xml = Xml::WriteValueElements(root, entries, XmlOutput::Utf8, "utf-16", skipped);
  return TextEncoding::Utf8ToUtf16Le(Encrypt(xml), true);
}

XmlValueElements EncipheredXmlCodec::Decode(std::string_view bytes) const {
  // The plaintext goes to the reader undecoded, so bytes that are not UTF-8
  // show as damage rather than vanish into replacement characters.
  std::string plain = DecryptBytes(TextEncoding::DecodeToUtf8(bytes, TextEncodingKind::Utf16Le));
  // The byte order mark goes before the empty test, so a plaintext of nothing but the mark is also
  // reported as empty.
  if (plain.starts_with("\xEF\xBB\xBF")) plain.erase(0, 3);
  if (plain.empty()) throw std::runtime_error("Файл пуст или повреждён после дешифровки.");
  return Xml::ReadValueElements(plain, XmlInput::Utf8);
}

}  // namespace zelv
