// libFuzzer target: the statistics loader, deciphering and parsing. An input that
// starts with the byte 01 is a plaintext: the rest is enciphered with the game's
// own cipher and that file goes to the loader, so the XML reader behind the cipher
// is reached too; any other input is the file's bytes as they stand. Run by
// scripts/fuzz.sh.
#include <cstdint>

#include "StoreFuzz.h"
#include "engine/formats/TextEncoding.h"
#include "game/storage/EncipheredXmlCodec.h"
#include "game/storage/StatisticSystem.h"

using namespace zelv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = fuzz::Scratch() / "data" / "Statistic.xml";
  auto codec = [] {
    return std::make_unique<EncipheredXmlCodec>(StatisticSystem::DefaultKey(), StatisticSystem::DefaultInitVectorHex());
  };
  std::string file(fuzz::Bytes(data, size));
  if (size > 0 && data[0] == 1) file = TextEncoding::Utf8ToUtf16Le(codec()->Encrypt(file.substr(1)), true);
  fuzz::CheckStoreLoad("statistics", path, file, [&] {
    StoreMessages m;
    m.damaged = "damaged";
    m.putUnreadableAside = true;
    return std::make_unique<PersistentStore>(path.string(), "Statistics", codec(), m);
  });
  return 0;
}
