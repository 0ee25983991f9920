/*
 * Chooses a tree texture once, when the map starts, and hands it to the trees below this object
 * over several frames. Start decides by the clock and stores the choice in useWinterNG, which
 * DressTrees reads half a second later. On a map that is not a winter map nothing runs.
 */
#include "game/environment/TreeManager.h"

#include <ctime>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/Texture.h"
#include "game/environment/Tree.h"

namespace zelv {

void TreeManager::Reflect(TypeBuilder<TreeManager>& t) {
  t.Field("winter", &TreeManager::winter)
      .Field("winter_ng", &TreeManager::winter_ng)
      .Field("mapProperties", &TreeManager::mapProperties)
      .Field("useWinterNG", &TreeManager::useWinterNG);
}

bool TreeManager::IsNewYearTime(const LocalDate& d, int hour, int minute, int second) {
  if (d.month == 12) return d.day >= 25;
  if (d.month == 1) return d.day < 7 || (d.day == 7 && hour == 0 && minute == 0 && second == 0);
  return false;
}

void TreeManager::Start() {
  if (!mapProperties || !mapProperties->isWinterMap) return;
  const auto now = clock ? clock() : std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  useWinterNG = IsNewYearTime({local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min, local.tm_sec);
  StartCoroutine(DressTrees(), "DressTrees");
}

Task TreeManager::DressTrees() {
  co_await WaitForSeconds(0.5f);
  // Inactive groups too: the vegetation setting may show them later in the drive, and
  // they must not come up in their summer texture.
  std::vector<Ref<Tree>> trees;
  // Held as references, because a tree may be destroyed during the waits between batches; each is
  // tested again before use.
  for (Tree* tree : gameObject()->GetComponentsInChildren<Tree>(true)) trees.emplace_back(tree);
  const std::shared_ptr<Texture>& texture = useWinterNG ? winter_ng : winter;
  for (size_t i = 0; i < trees.size(); ++i) {
    if (trees[i]) trees[i]->SetTexture(texture);
    // Index 0 waits too, so the first batch is one tree and the next are 1 to 100, 101 to 200 and
    // so on.
    if (i % 100 == 0) co_await WaitForNextFrame();
  }
}

}  // namespace zelv
