// libFuzzer target: any bytes as a language file, read by the language table's
// parser. No text comes out longer than its file could spell in UTF-8 (each byte of
// any encoding is at most three bytes of UTF-8). Run by scripts/fuzz.sh.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "FuzzSupport.h"
#include "game/localization/LocalizationManager.h"

using namespace zelv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Scratch();
  std::unordered_map<std::string, std::string> table;
  LocalizationManager::ParseTable("Fuzz.xml", fuzz::Bytes(data, size), table);
  for (const auto& [key, text] : table) {
    if (key.size() + text.size() > 3 * size) fuzz::Fault("language", "a text longer than its file could hold");
  }
  return 0;
}
