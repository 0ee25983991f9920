#pragma once
// The player's lifetime statistics: a process-wide store of string keys and
// values like the settings store, kept in the enciphered file Statistic.xml
// in the persistent data folder, loaded at first use and rewritten on every
// change.
//
// Statistic.xml is UTF-16 LE text (byte-order mark FF FE) holding one line of
// Base64; it decodes to AES-CBC ciphertext (PKCS#7) of the UTF-8 XML document
// <Statistics> with one empty element per key and a `value` attribute. A
// file that cannot be deciphered is put aside as Statistic.xml.bad and the
// statistics start again from zero.
//
// Cipher: the key (16, 24 or 32 ASCII characters, used as bytes; 24 gives
// AES-192) and the 16-byte initialisation vector (32 hex digits) come from
// the environment variables ZELV_STATISTICS_KEY and ZELV_STATISTICS_IV, or
// else from the build options of the same names, whose defaults are fixed
// for good: every file written with them must stay readable.
//
// Keys in use, all read with default 0: "Hour", "Minute", "Second",
// "Passengers", "Repainted" (whole numbers) and "Probeg_" + vehicle model
// name (kilometres, float).
#include <optional>
#include <string>
#include <string_view>

#include "game/storage/PrefsMap.h"

namespace zelv {

class StatisticSystem {
 public:
  StatisticSystem() = delete;

  static bool HasKey(std::string_view key);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void DeleteKeysBySubstring(std::string_view substring);

  // The file's cipher: UTF-8 text to Base64 of its ciphertext, and back.
  // With an unusable key or vector both log an error and return their
  // argument unchanged. Decrypt throws on text that is not Base64, on a
  // ciphertext that is not whole blocks and on wrong padding.
  static std::string Encrypt(std::string_view plainText);
  static std::string Decrypt(std::string_view cipherText);

  // The built-in cipher settings (what files are written with by default).
  static const char* DefaultKey();
  static const char* DefaultInitVectorHex();

  static const std::string& FilePath();
  // Forgets everything loaded, including the cipher settings, so that the
  // next use reads the environment and the file again.
  static void ResetForTests();

 private:
  struct Checked {
    std::string fileBytes;
    std::string plainText;
  };
  static void EnsureLoaded();
  static std::optional<Checked> LoadConfig();
  static void Load(const std::optional<Checked>& checked);
  static void Save();
  static void LoadCipherSettings();

  static inline std::string filePath;
  static inline PrefsMap prefs;
  static inline bool loaded = false;

  static inline bool cipherLoaded = false;
  static inline std::string key;
  static inline std::string initVector;  // 16 bytes when valid
  static inline bool initVectorValid = false;
};

}  // namespace zelv
