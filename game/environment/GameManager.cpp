/*
 * Runs one endless coroutine that switches the map's vegetation groups to match a setting, then
 * sleeps until the setting differs from the value last applied.
 */
#include "game/environment/GameManager.h"

#include "engine/core/Reflection.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

void GameManager::Reflect(TypeBuilder<GameManager>& t) { t.Field("vegetation", &GameManager::vegetation); }

void GameManager::Start() { StartCoroutine(FollowVegetation(), "FollowVegetation"); }

Task GameManager::FollowVegetation() {
  while (true) {
    const int value = FilePrefs::GetInt("DisableVegetation", 0);
    for (auto& group : vegetation) {
      if (group) group->SetActive(false);
    }
    // A value above the number of groups shows them all, a negative one shows none.
    for (int i = 0; i < value && i < static_cast<int>(vegetation.size()); ++i) {
      if (vegetation[i]) vegetation[i]->SetActive(true);
    }
    co_await WaitUntil([value] { return FilePrefs::GetInt("DisableVegetation", 0) != value; });
    co_await WaitForNextFrame();
  }
}

}  // namespace zelv
