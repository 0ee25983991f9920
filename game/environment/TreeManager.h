#pragma once
// On a winter map, dresses every tree under it in the winter texture, or between
// 25 December and 7 January (both at midnight, across the turn of the year) in the
// New Year one. A hundred trees a frame, so a large forest does not stall a frame.
#include <chrono>
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "game/menu/MapProperties.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Texture;

class TreeManager : public Component {
 public:
  ZELV_COMPONENT(TreeManager)
  static void Reflect(TypeBuilder<TreeManager>& t);
  std::shared_ptr<Texture> winter;
  std::shared_ptr<Texture> winter_ng;
  Ref<MapProperties> mapProperties;
  bool useWinterNG = false;

  // The local calendar date: month 1..12, day 1..31.
  struct LocalDate {
    int month = 1;
    int day = 1;
  };
  // True from 25 December 00:00 up to and including 7 January 00:00.
  static bool IsNewYearTime(const LocalDate& date, int hour, int minute, int second);
  // The clock the choice is made by; tests set their own.
  static inline std::function<std::chrono::system_clock::time_point()> clock;

  void Start() override;

 private:
  Task DressTrees();
};

}  // namespace zelv
