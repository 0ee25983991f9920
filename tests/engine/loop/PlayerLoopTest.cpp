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

namespace zelv {
namespace {

// Services that write their name into one log at each hook.
std::vector<std::string> g_hooks;
template <ServiceOrder Order, char Name>
class Logged : public EngineService {
 public:
  static constexpr ServiceOrder kServiceOrder = Order;
  void OnBeginFrame() override { g_hooks.push_back(std::string(1, Name)); }
  void OnRender() override { g_hooks.push_back(std::string(1, Name) + "r"); }
};
using RenderLike = Logged<ServiceOrder::Render, 'R'>;
using InputLike = Logged<ServiceOrder::Input, 'I'>;
class Undeclared : public EngineService {
 public:
  void OnBeginFrame() override { g_hooks.push_back("U"); }
};
// Makes an earlier- and a later-placed service while its own hook runs.
class Maker : public EngineService {
 public:
  static constexpr ServiceOrder kServiceOrder = ServiceOrder::Physics;
  void OnBeginFrame() override {
    g_hooks.push_back("M");
    World::Get().Service<InputLike>();
    World::Get().Service<RenderLike>();
  }
};

TEST(PlayerLoop, ServicesRunTheirHooksInTheirDeclaredPlaceNotInTheOrderOfFirstUse) {
  g_hooks.clear();
  {
    World world;
    world.Service<Undeclared>();
    world.Service<RenderLike>();
    world.Service<InputLike>();
    world.RunFrame(0.02f);
  }
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"I", "R", "U", "Ir", "Rr"}));

  // Made during a hook: the later one joins the same pass, the earlier one the next.
  g_hooks.clear();
  {
    World world;
    world.Service<Maker>();
    world.RunFrame(0.02f);
    world.RunFrame(0.02f);
  }
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"M", "R", "Ir", "Rr", "I", "M", "R", "Ir", "Rr"}));
}

class FixedCounter : public Component {
 public:
  ZELV_COMPONENT(FixedCounter)
  int steps = 0;
  void FixedUpdate() override { steps++; }
};

TEST(PlayerLoop, TheFixedStepPhaseIsMarkedByItsFlagNotByItsName) {
  World world;
  auto* c = GameObject::Create("c")->AddComponent<FixedCounter>();
  PlayerLoopSystem loop = PlayerLoop::GetDefaultPlayerLoop();
  for (PlayerLoopSystem& phase : loop.subSystemList) {
    if (phase.fixedStep) phase.type = "Renamed";
  }
  PlayerLoop::SetPlayerLoop(loop);
  world.RunFrame(0.1f);  // five fixed steps of 0.02 s
  EXPECT_EQ(c->steps, 5);
}

}  // namespace
}  // namespace zelv
