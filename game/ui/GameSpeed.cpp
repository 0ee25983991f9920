/*
 * Writes the field to the global time scale, so a changed speed applies from the next Update.
 */
#include "game/ui/GameSpeed.h"

#include "engine/core/Reflection.h"
#include "engine/loop/Time.h"

namespace zelv {

void GameSpeed::Reflect(TypeBuilder<GameSpeed>& t) { t.Field("speed", &GameSpeed::speed); }

void GameSpeed::Update() { Time::SetTimeScale(speed); }

}  // namespace zelv
