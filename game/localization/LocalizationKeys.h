#pragma once
// The catalogue of localization keys: every key the language files define, with
// where it is used. The tests hold the six language files, the game's sources and
// the scene files against it, so a key added in code or in a scene must be added
// here and to every language file.
#include <span>
#include <string_view>

namespace zelv {

struct LocalizationKey {
  std::string_view key;
  std::string_view usedBy;   // the component or screen that shows the text
  bool mayBeEmpty = false;   // an empty text is meant (otherwise it is a fault)
};

class LocalizationKeys {
 public:
  // Keys that code looks up with a literal key.
  static std::span<const LocalizationKey> Code();
  // Keys that scene data gives.
  static std::span<const LocalizationKey> Scene();
  static const LocalizationKey* Find(std::string_view key);
};

}  // namespace zelv
