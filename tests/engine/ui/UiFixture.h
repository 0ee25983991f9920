#pragma once
// A headless world with one overlay canvas on an 800 x 600 screen, and helpers that
// build widgets and drive the pointer through injected input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace zelv::test {

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedW_ = Screen::width();
    savedH_ = Screen::height();
    Screen::SetSize(800, 600);
    canvas = MakeCanvas("Canvas", 0);
  }
  void TearDown() override { Screen::SetSize(savedW_, savedH_); }

  Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* g = GameObject::CreateWith<RectTransform>(name);
    auto* c = g->AddComponent<Canvas>();
    c->SetSortingOrder(sortingOrder);
    return c;
  }
  // A rectangle anchored at its parent's lower-left corner: `x, y` is its lower-left
  // corner in the parent's units, as on an unscaled screen.
  RectTransform* MakeRect(const std::string& name, Transform* parent, float x, float y, float w, float h) {
    GameObject* g = GameObject::CreateWith<RectTransform>(name, parent);
    auto* rt = static_cast<RectTransform*>(g->transform());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    return rt;
  }
  Button* MakeButton(const std::string& name, Transform* parent, float x, float y, float w, float h, int* clicks) {
    RectTransform* rt = MakeRect(name, parent, x, y, w, h);
    rt->gameObject()->AddComponent<Image>();
    auto* b = rt->gameObject()->AddComponent<Button>();
    if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  Transform* root() { return canvas->transform(); }

  void Frame() { world.RunFrame(0.02f); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void MouseTo(Vector2 p) {
    Input::system().SetMousePosition(p);
    Frame();
  }
  void MouseDown(Vector2 p) {
    Input::system().SetMousePosition(p);
    Input::system().QueueMouseButton(0, true);
    Frame();
  }
  void MouseUp(Vector2 p) {
    Input::system().SetMousePosition(p);
    Input::system().QueueMouseButton(0, false);
    Frame();
  }
  void Click(Vector2 p) {
    MouseDown(p);
    MouseUp(p);
  }
  // Press at `from`, move in `steps` frames to `to`, release there.
  void Drag(Vector2 from, Vector2 to, int steps = 5) {
    MouseDown(from);
    for (int i = 1; i <= steps; ++i) MouseTo(from + (to - from) * (static_cast<float>(i) / steps));
    MouseUp(to);
  }

  World world;
  Canvas* canvas = nullptr;

 private:
  int savedW_ = 0, savedH_ = 0;
};

}  // namespace zelv::test
