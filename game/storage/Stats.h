#pragma once
// The statistics window: total play time, the favourite model (the one with the
// greatest mileage), total mileage, vehicles repainted, passengers carried and the
// mileage of each available model. The text is built afresh each time the window is
// enabled, in the current language and culture.
//
// Models: the map's vehicle catalogue (the spawner's list, or the spawner found in the
// scene when none is set); a scene without a spawner lists the models of its cars, in
// the order their cars appear in the scene.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace zelv {

template <class T>
class TypeBuilder;

class SpawnerRemover;

class Stats : public Component {
 public:
  ZELV_COMPONENT(Stats)
  static void Reflect(TypeBuilder<Stats>& t);
  Ref<Text> text;
  Ref<SpawnerRemover> spawner;
  Ref<RectTransform> contentRect;
  Ref<ScrollRect> scrollRect;

  // One vehicle model of the list; only available ones get a line of their own.
  struct ModelRecord {
    std::string tramName;
    bool _enabled = true;
  };

  void OnEnable() override;

  // The whole statistics text for these models, from the statistics store.
  static std::string BuildText(const std::vector<ModelRecord>& models);
  // The map's models: the distinct names of the objects that carry a vehicle root.
  static std::vector<ModelRecord> MapModels();
  // The models of a vehicle catalogue, in its order.
  static std::vector<ModelRecord> CatalogueModels(const SpawnerRemover& catalogue);
};

}  // namespace zelv
