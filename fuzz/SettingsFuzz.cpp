// libFuzzer target: any bytes as Settings.xml, loaded by the settings store.
// Run by scripts/fuzz.sh.
#include <cstdint>

#include "StoreFuzz.h"
#include "game/storage/PlainXmlCodec.h"

using namespace zelv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = fuzz::Scratch() / "data" / "Settings.xml";
  fuzz::CheckStoreLoad("settings", path, fuzz::Bytes(data, size), [&] {
    StoreMessages m;
    m.damaged = "damaged";
    return std::make_unique<PersistentStore>(path.string(), "Settings", std::make_unique<PlainXmlCodec>(), m);
  });
  return 0;
}
