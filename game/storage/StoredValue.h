#pragma once
// One number of a store (`Front`: FilePrefs or StatisticSystem) for code that looks at
// it every frame or step: a wait for a setting to change, a volume applied each step.
// It is looked up by its key again only after the store changed, so a fleet's
// per-step reads cost a comparison each instead of a search by name.
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace zelv {

template <class Front, typename T>
class StoredValue {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>, "a whole number or a float");

 public:
  StoredValue() = default;
  StoredValue(std::string key, T defaultValue) : key_(std::move(key)), default_(defaultValue) {}

  T Get() {
    const uint64_t stamp = Front::changeStamp();
    if (stamp != stamp_) {
      if constexpr (std::is_same_v<T, int>) {
        value_ = Front::GetInt(key_, default_);
      } else {
        value_ = Front::GetFloat(key_, default_);
      }
      stamp_ = stamp;
    }
    return value_;
  }
  const std::string& key() const { return key_; }

 private:
  std::string key_;
  T default_{};
  T value_{};
  uint64_t stamp_ = 0;  // no store has it
};

template <class Front>
using StoredInt = StoredValue<Front, int>;
template <class Front>
using StoredFloat = StoredValue<Front, float>;

}  // namespace zelv
