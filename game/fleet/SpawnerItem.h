#pragma once
// One model button of the spawner window, copied from a template per catalogue entry:
// pressing it chooses the model for the next spawn.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace zelv {

template <class T>
class TypeBuilder;

class SpawnerRemover;

class SpawnerItem : public Component {
 public:
  ZELV_COMPONENT(SpawnerItem)
  static void Reflect(TypeBuilder<SpawnerItem>& t);
  Ref<Image> icon;
  // Shown over a model that cannot be chosen.
  Ref<Image> inactive;
  Ref<Text> label;
  std::string tramName;
  Ref<SpawnerRemover> spawnerRemover;
  Ref<Button> button;

  void SelectTroll();
};

}  // namespace zelv
