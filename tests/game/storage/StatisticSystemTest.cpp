/*
 * Checks the statistics store, which has the same kind of keys and calls as the preferences but
 * enciphers its document before saving. On disk a file is UTF-16 text holding Base64 of an AES-CBC
 * cipher, and the tests take these layers apart or build them up by hand to plant good and damaged
 * files. Damage is handled in two ways: a file that cannot be deciphered is put aside and the
 * counts start from zero, while a damaged document inside a good cipher keeps the values that
 * could be read. The cipher settings come from environment variables when these are set, and
 * NewProcess has to follow a change of them.
 */
#include "game/storage/StatisticSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "StoreTestSupport.h"
#include "engine/formats/Crypto.h"

namespace zelv {
namespace {

// The cipher every statistics file has been written with by default. These
// are spelled out here, not taken from the code, so that a change of the
// defaults (which would make every player's file unreadable) fails a test.
const std::string kKey = "Zelv-Statistics-Key-0001";
// 32 hexadecimal digits, which decode to the 16 bytes of one AES block, the length that CBC needs.
const char* const kInitVectorHex = "3a7f1c9e5b2d4806f1e3a5c7092b4d6f";

// The warning is this text, then the failure's own message, then kSuffix.
const std::string kPrefix = "Ошибка проверки файла статистики: ";
const std::string kSuffix = ". Файл будет удалён и создан заново.";

std::string InitVector() {
  std::string iv;
  Crypto::HexDecode(kInitVectorHex, iv);
  return iv;
}

// Stops at the Base64 text and leaves the UTF-16 step to the caller, so that a test can first cut
// or alter the characters.
std::string EncipherWithDefaults(const std::string& plain) {
  return Crypto::Base64Encode(Crypto::AesCbcEncrypt(plain, kKey, InitVector()));
}

class StatisticSystemTest : public testing::StoreTest {
 protected:
  // Environment variables belong to the whole test process, so a leftover key would make later
  // tests use the wrong cipher.
  void TearDown() override {
    unsetenv("ZELV_STATISTICS_KEY");
    unsetenv("ZELV_STATISTICS_IV");
    StoreTest::TearDown();
  }
  static std::string Path() { return DataFile("Statistic.xml"); }
  // The declaration says utf-16 although the enciphered text is UTF-8. That is the form the store
  // writes, so a reader must not take the declaration at its word here.
  static std::string Xml(const std::string& children) {
    return "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n" + children;
  }
};

TEST_F(StatisticSystemTest, FreshInstallReadsZeroEverywhere) {
  for (const char* key : {"Hour", "Minute", "Second", "Passengers", "Repainted"}) {
    EXPECT_FALSE(StatisticSystem::HasKey(key));
    EXPECT_EQ(StatisticSystem::GetInt(key, 0), 0);
  }
  EXPECT_EQ(StatisticSystem::GetFloat("Probeg_LM-2008", 0.0f), 0.0f);
  EXPECT_FALSE(Exists(Path()));
  EXPECT_TRUE(log.messages.empty());
}

TEST_F(StatisticSystemTest, FileIsUtf16Base64OfTheEncipheredUtf8Document) {
  StatisticSystem::SetInt("Passengers", 3);
  StatisticSystem::SetFloat("Probeg_LM-2008", 12.75f);
  const std::string bytes = ReadBytes(Path());
  ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  std::string base64;
  // Starts behind the two bytes of the mark and takes the low byte of each pair; the high byte has
  // to be zero for ASCII.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    ASSERT_EQ(bytes[i + 1], '\0') << "only ASCII after the mark";
    base64.push_back(bytes[i]);
  }
  EXPECT_EQ(bytes.size() % 2, 0u);
  EXPECT_EQ(base64.size() % 4, 0u);
  EXPECT_EQ(base64.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  const std::string cipher = Crypto::Base64Decode(base64);
  // Padding fills the cipher text up to whole blocks of 16 bytes.
  EXPECT_EQ(cipher.size() % 16, 0u);
  EXPECT_EQ(Crypto::AesCbcDecrypt(cipher, kKey, InitVector()),
            Xml("<Statistics>\n  <Passengers value=\"3\" />\n  <Probeg_LM-2008 value=\"12.75\" />\n</Statistics>\n"));
}

TEST_F(StatisticSystemTest, AFileWrittenWithTheDefaultCipherStaysReadable) {
  // Made once with the openssl command line from the default key and vector.
  WriteBytes(Path(), Utf16("Z0z3/F2bQVgkEd/H1QmBLKHr/6tRZ1Y5rjzm105ZbwoSwR2eNdeOcw4h1tcNQQ7vMsOmYcOs3C5SSFINquC1GlAMJtyb"
                           "eSJUbKKfA3rrxKZSDrxjqrrhDM0jCgdOJdSByKGmeAYvewW1Yo7AD2R9mSZCrR3JPy57MTc6aSNuf4ldyBRKCFVOKQvlzz"
                           "Y7PvYSAUEXLaGwXArOcS2TP9ngDw=="));
  // A round trip would still pass if writing and reading changed together. These fixed bytes fail
  // as soon as either the format or the default cipher moves.
  EXPECT_EQ(StatisticSystem::GetInt("Hour", 0), 12);
  EXPECT_EQ(StatisticSystem::GetInt("Passengers", 0), 345);
  EXPECT_EQ(StatisticSystem::GetFloat("Probeg_LM-2008", 0.0f), 12.75f);
  EXPECT_TRUE(log.messages.empty());
}

TEST_F(StatisticSystemTest, ValuesComeBackInANewProcess) {
  StatisticSystem::SetInt("Hour", 2);
  StatisticSystem::SetInt("Minute", 59);
  StatisticSystem::SetInt("Passengers", StatisticSystem::GetInt("Passengers", 0) + 1);
  StatisticSystem::SetFloat("Probeg_ЛМ-99", 0.001f);
  StatisticSystem::SetString("Note", "\"quoted\" & <angled>");
  StatisticSystem::SetInt("Repainted", 1);
  // The deletion has to reach the file as well, or the key would be back after the restart.
  StatisticSystem::DeleteKey("Repainted");
  NewProcess();
  EXPECT_EQ(StatisticSystem::GetInt("Hour", 0), 2);
  EXPECT_EQ(StatisticSystem::GetInt("Minute", 0), 59);
  EXPECT_EQ(StatisticSystem::GetInt("Passengers", 0), 1);
  EXPECT_EQ(StatisticSystem::GetFloat("Probeg_ЛМ-99", 0.0f), 0.001f);
  EXPECT_EQ(StatisticSystem::GetString("Note"), "\"quoted\" & <angled>");
  EXPECT_FALSE(StatisticSystem::HasKey("Repainted"));
  // The key with Cyrillic letters goes by its prefix, and Hour, which does not contain it, stays.
  StatisticSystem::DeleteKeysBySubstring("Probeg_");
  NewProcess();
  EXPECT_FALSE(StatisticSystem::HasKey("Probeg_ЛМ-99"));
  EXPECT_TRUE(StatisticSystem::HasKey("Hour"));
}

TEST_F(StatisticSystemTest, AFileThatCannotBeDecipheredIsPutAsideAndTheCountsStartAgain) {
  const std::string good = EncipherWithDefaults(Xml("<Statistics>\n  <Passengers value=\"5\" />\n</Statistics>\n"));
  std::string paddingBroken = Crypto::Base64Decode(good);
  // In CBC, flipping a bit of one cipher block flips the same bit in the next plaintext block. The
  // last block is the final 16 bytes, so the byte 17 from the end governs the last plaintext byte.
  // This document has 94 bytes and needs 2 of padding: the 2 becomes 3, the byte before it still
  // says 2, and the padding no longer agrees.
  paddingBroken[paddingBroken.size() - 17] ^= 0x01;  // the last plaintext byte: its padding length
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;  // the failure's own message, when fixed
  };
  // The cases fail at different layers. Dropping four Base64 characters leaves 93 cipher bytes, no
  // whole number of blocks, while dropping three leaves 125 characters, no whole number of groups.
  // The foreign key has a valid length, so it is the deciphering that fails and not the check of
  // the key.
  const Case cases[] = {
      {"deciphers to an empty text", Utf16(EncipherWithDefaults("")), "Файл пуст или повреждён после дешифровки."},
      {"zero length", "", nullptr},
      {"only the byte-order mark", "\xFF\xFE", nullptr},
      {"plain XML instead of Base64", Utf16(Xml("<Statistics>\n  <Passengers value=\"5\" />\n</Statistics>\n")),
       nullptr},
      {"truncated by four characters", Utf16(good.substr(0, good.size() - 4)), nullptr},
      {"truncated inside a group", Utf16(good.substr(0, good.size() - 3)), nullptr},
      {"tampered padding", Utf16(Crypto::Base64Encode(paddingBroken)), nullptr},
      {"another key", Utf16(Crypto::Base64Encode(Crypto::AesCbcEncrypt("<Statistics />", std::string(24, 'k'),
                                                                       InitVector()))),
       nullptr},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Application::persistentDataPath());
    WriteBytes(Path(), c.bytes);
    NewProcess();
    log.messages.clear();

    // This read loads the file, so the move and the warning checked below have happened by now.
    EXPECT_EQ(StatisticSystem::GetInt("Passengers", 0), 0) << c.what;
    // Nothing stands in for the file yet; the next Set creates it.
    EXPECT_FALSE(Exists(Path())) << c.what;
    EXPECT_EQ(NewestDamagedCopy(Path()), c.bytes) << c.what;
    ASSERT_EQ(log.messages.size(), 1u) << c.what;
    const std::string& warning = log.messages[0].text;
    EXPECT_EQ(log.messages[0].type, LogType::Warning);
    if (c.message) {
      // The failure's message ends in a full stop, and the fixed tail starts with one.
      EXPECT_EQ(warning, kPrefix + c.message + kSuffix);
      EXPECT_NE(warning.find(".. Файл"), std::string::npos);
    } else {
      // Longer than both fixed parts together, so the failure did put a message of its own between
      // them.
      ASSERT_GT(warning.size(), kPrefix.size() + kSuffix.size()) << c.what;
      EXPECT_EQ(warning.substr(0, kPrefix.size()), kPrefix) << warning;
      EXPECT_EQ(warning.substr(warning.size() - kSuffix.size()), kSuffix) << warning;
    }

    StatisticSystem::SetInt("Passengers", 1);
    NewProcess();
    EXPECT_EQ(StatisticSystem::GetInt("Passengers", 0), 1) << c.what;
    // No second warning after the restart: the new file deciphers.
    EXPECT_EQ(log.messages.size(), 1u) << c.what;
  }
}

TEST_F(StatisticSystemTest, DecipheredTextThatIsDamagedKeepsWhatWasRead) {
  const struct {
    const char* what;
    std::string plain;
  } cases[] = {
      {"cut off", Xml("<Statistics>\n  <Hour value=\"2\" />\n  <Minute value=\"1")},
      {"bytes that are not UTF-8", Xml("<Statistics>\n  <Hour value=\"2\" />\n  <Probeg_\xCB\xCC value=\"1\" />\n</Statistics>")},
      {"a name the writer refuses", Xml("<Statistics>\n  <Hour value=\"2\" />\n  <\xC3\x97 value=\"1\" />\n</Statistics>")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(Application::persistentDataPath());
    NewProcess();
    log.messages.clear();
    const std::string bytes = Utf16(EncipherWithDefaults(c.plain));
    // Written after NewProcess and before any call, so that the GetInt below is what loads it.
    WriteBytes(Path(), bytes);
    EXPECT_EQ(StatisticSystem::GetInt("Hour", 0), 2);
    EXPECT_FALSE(StatisticSystem::HasKey("Minute"));
    ASSERT_EQ(log.Of(LogType::Warning).size(), 1u);
    EXPECT_EQ(NewestDamagedCopy(Path()), bytes);
    // No Set comes before this restart, so the load itself must have replaced the damaged file.
    // Otherwise a second warning would follow.
    NewProcess();
    EXPECT_EQ(StatisticSystem::GetInt("Hour", 0), 2);  // rewritten as a sound file at once
    EXPECT_EQ(log.Of(LogType::Warning).size(), 1u);
  }
}

TEST_F(StatisticSystemTest, TheCipherCanBeSetFromTheEnvironment) {
  setenv("ZELV_STATISTICS_KEY", "another-key-of-24-chars!", 1);
  setenv("ZELV_STATISTICS_IV", "00112233445566778899aabbccddeeff", 1);
  NewProcess();
  StatisticSystem::SetInt("Hour", 7);
  std::string base64 = TextEncoding::DecodeToUtf8(ReadBytes(Path()), TextEncodingKind::Utf16Le);
  // The default key must fail on this file; if it worked, the variables would have had no effect.
  EXPECT_THROW(Crypto::AesCbcDecrypt(Crypto::Base64Decode(base64), kKey, InitVector()), CryptoError);
  NewProcess();
  EXPECT_EQ(StatisticSystem::GetInt("Hour", 0), 7);
  EXPECT_TRUE(log.messages.empty());

  // Back to the defaults: the file does not decipher and is put aside.
  unsetenv("ZELV_STATISTICS_KEY");
  unsetenv("ZELV_STATISTICS_IV");
  NewProcess();
  EXPECT_EQ(StatisticSystem::GetInt("Hour", 0), 0);
  EXPECT_TRUE(HasDamagedCopy(Path()));
}

TEST_F(StatisticSystemTest, AnUnusableKeyOrVectorIsReportedAndTheTextLeftAsItIs) {
  struct Case {
    const char* key;
    const char* iv;
    const char* error;
  };
  // A null pointer leaves that variable unset, so each case spoils one setting and keeps the
  // default for the other: a key of 5 characters, then a vector of 3 digits where 32 are needed.
  const Case cases[] = {
      {"short", nullptr, "Некорректный ключ шифрования. Ключ должен быть длиной 16, 24 или 32 символа."},
      {nullptr, "abc",
       "Некорректный вектор инициализации шифрования. Он должен состоять из 32 шестнадцатеричных цифр (16 байт)."},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Application::persistentDataPath());
    c.key ? setenv("ZELV_STATISTICS_KEY", c.key, 1) : unsetenv("ZELV_STATISTICS_KEY");
    c.iv ? setenv("ZELV_STATISTICS_IV", c.iv, 1) : unsetenv("ZELV_STATISTICS_IV");
    NewProcess();
    log.messages.clear();
    StatisticSystem::SetInt("Hour", 3);
    // An assertion and not an expectation, because the next line reads the first entry.
    ASSERT_FALSE(log.Of(LogType::Error).empty());
    EXPECT_EQ(log.Of(LogType::Error)[0], c.error);
    // The document is saved without the cipher and Base64 steps, and the counts still come back
    // after a restart under the same settings.
    EXPECT_EQ(TextEncoding::DecodeToUtf8(ReadBytes(Path()), TextEncodingKind::Utf16Le),
              Xml("<Statistics>\n  <Hour value=\"3\" />\n</Statistics>\n"));
    NewProcess();
    EXPECT_EQ(StatisticSystem::GetInt("Hour", 0), 3);
  }
}

}  // namespace
}  // namespace zelv
