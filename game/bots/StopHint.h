#pragma once
// The first-approach hint: while a stop holds the player's car and waits for it to
// stand with its doors open, `hint` is shown ("Stop here and open the doors (Q)").
// Once the player has been served at a stop, the settings key "StopHint" is set to 1
// and the hint never shows again.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Stop;

class StopHint : public Component {
 public:
  ZELV_COMPONENT(StopHint)
  static void Reflect(TypeBuilder<StopHint>& t);
  Ref<GameObject> hint;

  void Start() override;
  void Update() override;

  static constexpr const char* kSettingsKey = "StopHint";

 private:
  std::vector<Ref<Stop>> stops_;
  bool done_ = false;
};

}  // namespace zelv
