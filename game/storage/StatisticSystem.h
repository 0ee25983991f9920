#pragma once
// The player's lifetime statistics: a process-wide store of string keys and
// values like the settings store, kept in the enciphered file Statistic.xml
// in the persistent data folder, loaded at first use and rewritten on every
// change (the form is in EncipheredXmlCodec.h). A file that cannot be
// deciphered is put aside as Statistic.xml.bad and the statistics start again
// from zero.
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
#include <memory>
#include <string>
#include <string_view>

#include "game/storage/PersistentStore.h"

namespace zelv {

class StatisticSystem : public StaticStore<StatisticSystem> {
 public:
  // The file's cipher with the settings in force: UTF-8 text to Base64 of its
  // ciphertext, and back (see EncipheredXmlCodec).
  static std::string Encrypt(std::string_view plainText);
  static std::string Decrypt(std::string_view cipherText);

  // The built-in cipher settings (what files are written with by default).
  static const char* DefaultKey();
  static const char* DefaultInitVectorHex();

 private:
  friend class StaticStore<StatisticSystem>;
  static std::unique_ptr<PersistentStore> MakeStore();
};

}  // namespace zelv
