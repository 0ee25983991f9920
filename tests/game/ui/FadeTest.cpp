/*
 * Checks that Fade passes a named flag and its value on to the Animator of the same object and
 * leaves the other flags alone.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/ui/Fade.h"

namespace zelv {
namespace {

TEST(FadeTest, SetsOneFlagOfItsOwnAnimatorAlsoBeforeItsObjectWasFirstActive) {
  World world;
  for (bool startActive : {true, false}) {
    GameObject* overlay = GameObject::Create("Fade");
    // In the second round the object is inactive, so the flag is set before activation could
    // prepare anything.
    overlay->SetActive(startActive);
    auto* animator = overlay->AddComponent<Animator>();
    auto* fade = overlay->AddComponent<Fade>();
    fade->SetAnimState("Out", true);
    EXPECT_TRUE(animator->GetBool("Out")) << startActive;
    EXPECT_FALSE(animator->GetBool("In"));
    overlay->SetActive(true);
    fade->SetAnimState("Out", false);
    fade->SetAnimState("In", true);
    EXPECT_FALSE(animator->GetBool("Out"));
    EXPECT_TRUE(animator->GetBool("In"));
    EXPECT_EQ(fade->animator, animator);
  }
}

}  // namespace
}  // namespace zelv
