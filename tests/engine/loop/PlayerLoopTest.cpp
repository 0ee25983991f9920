#include "engine/loop/PlayerLoop.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace zelv {
namespace {

class Counter : public Component {
 public:
  ZELV_COMPONENT(Counter)
  int updates = 0;
  void Update() override { updates++; }
};

TEST(PlayerLoop, AnEntryAppendedToTheFrameStepPhaseRunsEveryFrameAfterTheComponents) {
  World world;
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  std::vector<int> seen;  // the components' count when the entry ran
  PlayerLoopSystem loop = PlayerLoop::GetCurrentPlayerLoop();
  for (PlayerLoopSystem& phase : loop.subSystemList) {
    if (phase.type != "Update") continue;
    phase.subSystemList.push_back({"FrameCounter", [&] { seen.push_back(c->updates); }, {}});
    break;
  }
  PlayerLoop::SetPlayerLoop(loop);
  Time::SetTimeScale(0);  // frame steps go on while the game is paused
  world.RunFrames(3, 0.02f);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  // The default sequence is still to be had, and installing it drops the entry.
  PlayerLoop::SetPlayerLoop(PlayerLoop::GetDefaultPlayerLoop());
  world.RunFrame(0.02f);
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace zelv
