/*
 * Checks that the switcher finds the tagged controls even while they are hidden, shows them only
 * if canSwitch is set, and flips them on key O in both cases.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/vehicle/MobileUISwitcher.h"

namespace zelv {
namespace {

TEST(MobileUISwitcherTest, ShowsTheHiddenControlsWhenAllowedAndKeyOFlipsThemEitherWay) {
  for (bool canSwitch : {true, false}) {
    World world;
    GameObject* controls = GameObject::Create("MobileControls");
    controls->tag = "MobileControls";
    controls->SetActive(false);
    GameObject* g = GameObject::Create("Switcher");
    // The object stays inactive until canSwitch is set, because the switcher acts on it during
    // activation, before any frame has run.
    g->SetActive(false);
    auto* switcher = g->AddComponent<MobileUISwitcher>();
    switcher->canSwitch = canSwitch;
    g->SetActive(true);
    EXPECT_EQ(switcher->mobileUI, controls);
    EXPECT_EQ(controls->activeSelf(), canSwitch);
    Input::system().QueueKey(KeyCode::O, true);
    world.RunFrame(0.02f);
    EXPECT_EQ(controls->activeSelf(), !canSwitch);
    Input::system().QueueKey(KeyCode::O, false);
    world.RunFrame(0.02f);
    EXPECT_EQ(controls->activeSelf(), !canSwitch) << "only the frame the key goes down";
  }
}

}  // namespace
}  // namespace zelv
