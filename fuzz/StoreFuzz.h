#pragma once
// The settings and statistics targets: the bytes as the store's file, loaded by the
// store itself, and the rules that must hold for any file.
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "game/storage/PersistentStore.h"

namespace zelv::fuzz {

// Loads `file` through a store built by `make`, and checks: a file left in place
// is byte for byte what was given; a file found damaged is kept aside whole and
// replaced by one that loads cleanly; and whatever the store then writes loads
// again without a fault.
template <class MakeStore>
void CheckStoreLoad(const char* target, const std::filesystem::path& path, std::string_view file, MakeStore make) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const std::string& copy : PersistentStore::DamagedCopies(path.string())) fs::remove(copy, ec);
  WriteFile(path, file);
  {
    std::unique_ptr<PersistentStore> store = make();
    store->HasKey("FOV");
    const auto copies = PersistentStore::DamagedCopies(path.string());
    if (copies.size() > 1) Fault(target, "one load kept several damaged copies");
    const bool damaged = copies.size() == 1;
    if (damaged && ReadFile(copies[0]) != file) Fault(target, "the damaged copy is not the file as it was");
    if (!damaged && fs::exists(path, ec) && ReadFile(path) != file) {
      // A file the store could not read at all may be put aside or left; one it read
      // without a fault must stay untouched.
      Fault(target, "a file that loaded without a fault was changed");
    }
    store->SetString("FuzzRoundTrip", "x");
  }
  // What the store wrote is a file it reads back cleanly, with the value just set.
  std::unique_ptr<PersistentStore> again = make();
  const std::string value = again->GetString("FuzzRoundTrip", "");
  if (value != "x") Fault(target, "a value set after loading did not come back");
  for (const std::string& copy : PersistentStore::DamagedCopies(path.string())) {
    if (ReadFile(copy) != file) Fault(target, "the store's own file was found damaged");
  }
}

}  // namespace zelv::fuzz
