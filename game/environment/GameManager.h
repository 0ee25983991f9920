#pragma once
// Shows as many vegetation groups of the map as the vegetation setting asks
// ("DisableVegetation": 0 shows none, 3 the first three), and follows the setting
// when it changes during play. A fresh install gets the setting's own default (3) at
// start-up from the store's key list, so it shows its trees before any screen ran.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace zelv {

template <class T>
class TypeBuilder;

class GameManager : public Component {
 public:
  ZELV_COMPONENT(GameManager)
  static void Reflect(TypeBuilder<GameManager>& t);
  std::vector<Ref<GameObject>> vegetation;  // the groups, in order

  void Start() override;

 private:
  Task FollowVegetation();
};

}  // namespace zelv
