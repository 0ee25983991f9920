#pragma once
// Shared by the settings screens' tests: a headless world over a fresh settings file
// (in the tests' own data folder), widgets built in code, and a few words of the
// language table, as the screens would find them in the game.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/localization/LocalizationManager.h"
#include "tests/game/storage/StoreTestSupport.h"

namespace zelv::testing {

class SettingsFixture : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    world = std::make_unique<World>();
  }
  void TearDown() override {
    world.reset();
    StoreTest::TearDown();
  }
  // A restart of the game: fresh stores (read back from the file) and a fresh world.
  void Restart() {
    world.reset();
    NewProcess();
    world = std::make_unique<World>();
  }
  void Frame(float dt = 0.02f) { world->RunFrame(dt); }

  // A screen object that stays inactive until Open(), so the test can set its fields
  // before the screen wakes, as a scene file does.
  GameObject* MakeScreen(const std::string& name) {
    GameObject* g = GameObject::CreateWith<RectTransform>(name);
    g->SetActive(false);
    return g;
  }
  static void Open(GameObject* screen) { screen->SetActive(true); }

  static Slider* MakeSlider(const std::string& name, float lo, float hi, float value, bool whole = true) {
    auto* s = GameObject::CreateWith<RectTransform>(name)->AddComponent<Slider>();
    s->SetWholeNumbers(whole);
    s->SetMinValue(lo);
    s->SetMaxValue(hi);
    s->SetValueWithoutNotify(value);
    return s;
  }
  static Toggle* MakeToggle(const std::string& name, bool on = false) {
    GameObject* g = GameObject::CreateWith<RectTransform>(name);
    g->AddComponent<Image>();
    auto* t = g->AddComponent<Toggle>();
    t->SetIsOnWithoutNotify(on);
    return t;
  }
  static Dropdown* MakeDropdown(const std::string& name, int options) {
    auto* d = GameObject::CreateWith<RectTransform>(name)->AddComponent<Dropdown>();
    std::vector<std::string> texts;
    for (int i = 0; i < options; ++i) texts.push_back("option " + std::to_string(i));
    d->AddOptions(texts);
    return d;
  }
  static Text* MakeText(const std::string& name) { return GameObject::CreateWith<RectTransform>(name)->AddComponent<Text>(); }

  // Words of the language table, as the game's Russian file has them.
  static void Words(const std::vector<std::pair<std::string, std::string>>& words) {
    LocalizationManager* table = LocalizationManager::Instance();
    for (const auto& [key, text] : words) table->localizedText[key] = text;
    table->isInitialized = true;
  }

  std::unique_ptr<World> world;
};

}  // namespace zelv::testing
