#pragma once
// Shared by the menu tests: a build list of small scenes built in code (a menu and
// maps), each with a fade overlay, and counters of how often each was built.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/storage/FilePrefs.h"
#include "game/ui/Fade.h"
#include "support/LogCapture.h"

namespace zelv::test {

// The fade overlay every scene change looks for.
inline Fade* MakeFade(Transform* parent = nullptr) {
  GameObject* g = GameObject::CreateWith<RectTransform>("Fade", parent);
  g->AddComponent<Image>();
  g->AddComponent<Animator>();
  return g->AddComponent<Fade>();
}

class SceneFlowFixture : public ::testing::Test {
 protected:
  // Scenes named `names`, in build order; `fill` adds a scene's own objects.
  void SetBuildList(const std::vector<std::string>& names,
                    std::function<void(const std::string&)> fill = nullptr) {
    std::vector<SceneEntry> list;
    for (const std::string& n : names) {
      SceneEntry e;
      e.name = n;
      e.path = "scenes/" + n + ".json";
      e.build = [this, n, fill](Scene&) {
        ++builds[n];
        MakeFade();
        if (fill) fill(n);
        return true;
      };
      list.push_back(e);
    }
    SceneManager::SetBuildList(list);
  }
  void SetUp() override { FilePrefs::ResetForTests(); }
  void TearDown() override { FilePrefs::ResetForTests(); }

  std::string Active() { return SceneManager::GetActiveScene().name; }
  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) world.RunFrame(dt);
  }
  void Seconds(float s, float dt = 0.02f) { Frames(static_cast<int>(s / dt + 0.5f), dt); }
  bool Logged(LogType type, const std::string& text) const {
    for (const auto& m : log.messages) {
      if (m.type == type && m.text == text) return true;
    }
    return false;
  }

  World world;
  std::map<std::string, int> builds;
  testing::LogCapture log;
};

}  // namespace zelv::test
