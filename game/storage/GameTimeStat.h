#pragma once
// Counts the time spent in a map, in game time (a paused game does not count), into
// the statistics "Hour" and "Minute". The running second is never stored, so the
// seconds of an unfinished minute are lost when the game ends.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/loop/Task.h"

namespace zelv {

template <class T>
class TypeBuilder;

class GameTimeStat : public Component {
 public:
  ZELV_COMPONENT(GameTimeStat)
  static void Reflect(TypeBuilder<GameTimeStat>& t);
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;

  void Start() override;

 private:
  Task Count();
};

}  // namespace zelv
