/*
 * Checks AES-CBC and Base64 against known results, by round trips, and with damaged input, which
 * must end in a CryptoError and not in wrong bytes. Hex turns the readable constants into the raw
 * strings that the cipher takes as text, key and initialization vector.
 */
#include "engine/formats/Crypto.h"

#include <gtest/gtest.h>

namespace zelv {
namespace {

std::string Hex(std::string_view hex) {
  std::string bytes;
  EXPECT_TRUE(Crypto::HexDecode(hex, bytes)) << hex;
  return bytes;
}

TEST(CryptoTest, Aes192CbcMatchesThePublishedVectorAndPadsAWholeBlock) {
  // CBC-AES192 example of NIST SP 800-38A, first block.
  const std::string key = Hex("8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b");
  const std::string iv = Hex("000102030405060708090a0b0c0d0e0f");
  const std::string plain = Hex("6bc1bee22e409f96e93d7e117393172a");
  std::string cipher = Crypto::AesCbcEncrypt(plain, key, iv);
  ASSERT_EQ(cipher.size(), 32u);  // a full block of padding after a whole block
  EXPECT_EQ(cipher.substr(0, 16), Hex("4f021db243bc633d7178183a9fa071e8"));
  EXPECT_EQ(Crypto::AesCbcDecrypt(cipher, key, iv), plain);

  for (size_t n : {0u, 1u, 15u, 16u, 17u, 100u}) {
    std::string text(n, 'x');
    std::string c = Crypto::AesCbcEncrypt(text, key, iv);
    // Padding is added even when the text fills its blocks: 0 and 15 bytes give 16, 16 gives 32,
    // 100 gives 112.
    EXPECT_EQ(c.size(), (n / 16 + 1) * 16) << n;
    EXPECT_EQ(Crypto::AesCbcDecrypt(c, key, iv), text) << n;
  }
}

TEST(CryptoTest, DecryptRejectsPartialBlocksAndWrongPadding) {
  const std::string key(24, 'k'), iv(16, 'v');
  const std::string good = Crypto::AesCbcEncrypt("<Statistics>\n  <Hour value=\"1\" />\n", key, iv);  // 3 blocks
  ASSERT_EQ(good.size(), 48u);
  std::string lastBlockFlipped = good;
  lastBlockFlipped.back() ^= 0x01;
  std::string paddingByteChanged = good;
  // In CBC a changed cipher byte flips the same bit one block later. The 34 bytes of text leave 14
  // of padding, so the length now reads 15 and disagrees with the bytes before it.
  paddingByteChanged[good.size() - 17] ^= 0x01;  // flips the last plaintext byte, the padding length
  const std::string cases[] = {"", good.substr(0, 15), good.substr(0, 17), lastBlockFlipped, paddingByteChanged};
  for (const std::string& c : cases) EXPECT_THROW(Crypto::AesCbcDecrypt(c, key, iv), CryptoError) << c.size();
  // A wrong key shows only through its padding, so a different text or key put here could happen
  // to decrypt to valid padding and not throw.
  EXPECT_THROW(Crypto::AesCbcDecrypt(good, std::string(24, 'K'), iv), CryptoError);  // another key
  EXPECT_THROW(Crypto::AesCbcEncrypt("x", std::string(20, 'k'), iv), CryptoError);
}

TEST(CryptoTest, Base64IsStandardPaddedAndStrict) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"}};
  for (auto [plain, text] : vectors) {
    EXPECT_EQ(Crypto::Base64Encode(plain), text);
    EXPECT_EQ(Crypto::Base64Decode(text), plain);
  }
  std::string long_(300, 'a');
  EXPECT_EQ(Crypto::Base64Encode(long_).find('\n'), std::string::npos);  // one line
  EXPECT_EQ(Crypto::Base64Decode(" Zm9v\r\nYmFy\t"), "foobar");

  for (const char* bad : {"Zm9", "Zm=v", "Z===", "====", "Zm9v!A==", "<Statistics />", "Zm9vYmFy="})
    EXPECT_THROW(Crypto::Base64Decode(bad), CryptoError) << bad;
}

}  // namespace
}  // namespace zelv
