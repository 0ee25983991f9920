#pragma once
// A set of toggles of which at most one is on (exactly one unless switching the
// last one off is allowed).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Toggle;

class ToggleGroup : public Component {
 public:
  ZELV_COMPONENT(ToggleGroup)
  static void Reflect(TypeBuilder<ToggleGroup>& t);
  bool allowSwitchOff = false;

  bool AnyTogglesOn(const Toggle* except = nullptr) const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);
  void NotifyToggleOn(Toggle* toggle, bool notify = true);
  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);

  void Start() override;

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace zelv
