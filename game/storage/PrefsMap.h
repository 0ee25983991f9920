#pragma once
// The in-memory half of a key-value store: string keys to string values in
// the order of first insertion, with the typed reads both stores share.
// Keys compare exactly (ordinal, case-sensitive).
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zelv {

class PrefsMap {
 public:
  using Entry = std::pair<std::string, std::string>;

  const std::string* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  // Adds at the end, or replaces the value in place (the key keeps its position).
  void Set(std::string_view key, std::string_view value);
  bool Erase(std::string_view key);
  // Removes every key that contains `part`; all of them for an empty `part`.
  size_t EraseContaining(std::string_view part);
  void Clear();

  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  // Whole number / float in the current culture; `defaultValue` when absent or unparseable.
  int GetInt(std::string_view key, int defaultValue) const;
  float GetFloat(std::string_view key, float defaultValue) const;

  const std::vector<Entry>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void Reindex();

  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t, Hash, std::equal_to<>> index_;
};

}  // namespace zelv
