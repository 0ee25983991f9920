/*
 * Passes a press on a model's button on to the spawner: SelectTroll hands this item's tramName to
 * SpawnerRemover::SelectTram, and does nothing when spawnerRemover refers to no live object.
 */
#include "game/fleet/SpawnerItem.h"

#include "engine/core/Reflection.h"
#include "game/fleet/SpawnerRemover.h"

namespace zelv {

void SpawnerItem::Reflect(TypeBuilder<SpawnerItem>& t) {
  t.Field("icon", &SpawnerItem::icon)
      .Field("inactive", &SpawnerItem::inactive)
      .Field("label", &SpawnerItem::label)
      .Field("tramName", &SpawnerItem::tramName)
      .Field("spawnerRemover", &SpawnerItem::spawnerRemover)
      .Field("button", &SpawnerItem::button)
      .Method("SelectTroll", &SpawnerItem::SelectTroll);
}

void SpawnerItem::SelectTroll() {
  if (SpawnerRemover* s = spawnerRemover.get()) s->SelectTram(tramName);
}

}  // namespace zelv
