#include "game/localization/LocalizedWord.h"

#include "game/localization/LocalizationManager.h"

namespace zelv {

const std::string& LocalizedWord::Get(std::string_view key) {
  const LocalizationManager* table = LocalizationManager::Instance();
  // A manager's instance id is never given to another (and never 0, the value before
  // the first look-up), so a new table (a language switch makes a new manager) always
  // reads as a change.
  const int id = table->GetInstanceID();
  if (id != table_ || table->isInitialized != loaded_ || key != key_) {
    key_.assign(key);
    value_ = table->GetLocalizedValue(key_);
    table_ = id;
    loaded_ = table->isInitialized;
  }
  return value_;
}

}  // namespace zelv
