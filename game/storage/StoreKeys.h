#pragma once
// The two lists of store keys: every settings key (FilePrefs) and every statistics
// key (StatisticSystem) the game names, with its value form, the default its readers
// pass, the value a fresh install gets, and who writes and reads it. A test holds the
// game's sources and scene files against these lists, so a key used anywhere is on
// its list. Adding a key is one line in StoreKeys.cpp.
//
// Fresh install: the settings screens create their keys with their defaults when
// they are made, but components read some of those keys before any screen ran (the
// cameras' field of view and render distance, the volumes, the vegetation level),
// and their store default is 0. SeedFreshInstall, at start-up, writes the screens'
// defaults for the keys still absent, so a fresh install never runs on zeros.
#include <span>
#include <string_view>

namespace zelv {

enum class StoreValueKind {
  Int,    // whole number
  Flag,   // whole number, 1 on and 0 off
  Float,  // floating-point number in the general format
  Text,
};

struct StoreKey {
  std::string_view name;       // the key, or its first part when `prefix`
  StoreValueKind kind;
  std::string_view readDefault;  // what the readers pass when the key is absent (prose)
  // The value a fresh install starts with (written by SeedFreshInstall); null for
  // none: the key stays absent until a screen or a component writes it.
  const char* freshInstall;
  std::string_view usedBy;     // writers; readers
  bool prefix = false;         // the key is `name` followed by a name (a model, a group)
};

class StoreKeys {
 public:
  StoreKeys() = delete;

  static std::span<const StoreKey> Settings();
  static std::span<const StoreKey> Statistics();
  // The entry of `key` on `list`: the exact name, else a prefix entry it starts with.
  static const StoreKey* Find(std::span<const StoreKey> list, std::string_view key);

  // Writes the fresh-install value of every settings key that has one and is
  // absent; keys present keep their values. Writes nothing when none is missing.
  static void SeedFreshInstall();
};

}  // namespace zelv
