#include "game/bots/BotControl.h"

#include "game/vehicle/Tram.h"

namespace zelv {

void BotControl::Init(Tram* tram) { main = tram; }

void BotControl::UpdateBotAI() {}

}  // namespace zelv
