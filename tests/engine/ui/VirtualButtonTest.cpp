/*
 * Runs an on-screen button through a press and a deactivation in its own world, stepping frame by
 * frame because the virtual button's state changes a frame after the pointer's.
 */
#include "engine/ui/VirtualButton.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UI.h"

namespace zelv {
namespace {

TEST(VirtualButton, HoldsItsVirtualButtonWhilePressedAndLetsGoWhenHidden) {
  World world;
  Screen::SetSize(800, 600);
  auto* canvasObject = GameObject::CreateWith<RectTransform>("Canvas");
  canvasObject->AddComponent<Canvas>();
  auto* go = GameObject::CreateWith<RectTransform>("Doors", canvasObject->transform());
  auto* rect = static_cast<RectTransform*>(go->transform());
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({0, 0});
  rect->SetPivot({0, 0});
  rect->SetAnchoredPosition({100, 100});
  rect->SetSizeDelta({80, 80});
  go->AddComponent<Image>();
  auto* button = go->AddComponent<VirtualButton>();
  button->buttonName = "Doors";
  world.RunFrame(0.02f);

  // The centre of the 80 x 80 control, whose lower-left corner is at (100, 100).
  Input::system().SetMousePosition({140, 140});
  Input::system().QueueMouseButton(0, true);
  world.RunFrame(0.02f);  // the press reaches the control
  world.RunFrame(0.02f);  // and the virtual button is down from this frame
  EXPECT_TRUE(VirtualInput::GetButtonDown("Doors"));
  world.RunFrame(0.02f);
  EXPECT_TRUE(VirtualInput::GetButton("Doors"));
  EXPECT_FALSE(VirtualInput::GetButtonDown("Doors"));
  // No mouse release is queued, so only the deactivation can let go of the virtual button.
  go->SetActive(false);
  world.RunFrame(0.02f);
  world.RunFrame(0.02f);
  EXPECT_FALSE(VirtualInput::GetButton("Doors"));
}

}  // namespace
}  // namespace zelv
