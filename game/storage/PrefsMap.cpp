/*
 * Keeps the entries in a vector in order of first insertion, beside an index from key to position.
 * Lookups go through the index, and removals that shift positions rebuild it.
 */
#include "game/storage/PrefsMap.h"

#include <algorithm>

#include "engine/formats/NumberFormat.h"

namespace zelv {

// The pointer leads into entries_, so it holds only until the map next changes.
const std::string* PrefsMap::Find(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void PrefsMap::Set(std::string_view key, std::string_view value) {
  auto it = index_.find(key);
  if (it != index_.end()) {
    // Overwriting keeps the entry's place, so the index needs no change.
    entries_[it->second].second.assign(value);
    return;
  }
  entries_.emplace_back(std::string(key), std::string(value));
  index_.emplace(std::string(key), entries_.size() - 1);
}

bool PrefsMap::Erase(std::string_view key) {
  auto it = index_.find(key);
  if (it == index_.end()) return false;
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Erasing b from a, b, c moves c from position 2 to 1, while the index would still say 2.
  Reindex();
  return true;
}

size_t PrefsMap::EraseContaining(std::string_view part) {
  size_t before = entries_.size();
  // An empty part is found in every key, so it removes all entries.
  std::erase_if(entries_, [&](const Entry& e) { return e.first.find(part) != std::string::npos; });
  if (entries_.size() != before) Reindex();
  return before - entries_.size();
}

void PrefsMap::Clear() {
  entries_.clear();
  index_.clear();
}

std::string PrefsMap::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::string* v = Find(key);
  return v ? *v : std::string(defaultValue);
}

int PrefsMap::GetInt(std::string_view key, int defaultValue) const {
  const std::string* v = Find(key);
  if (!v) return defaultValue;
  return NumberFormat::ParseInt32(*v).value_or(defaultValue);
}

float PrefsMap::GetFloat(std::string_view key, float defaultValue) const {
  const std::string* v = Find(key);
  if (!v) return defaultValue;
  return NumberFormat::ParseFloat(*v).value_or(defaultValue);
}

void PrefsMap::Reindex() {
  index_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
}

}  // namespace zelv
