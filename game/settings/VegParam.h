#pragma once
// The vegetation setting: a dropdown whose option index is the number of vegetation
// groups a map shows ("DisableVegetation", 3 by default); stored at once, and the
// map's GameManager follows it during play.
#include "engine/core/Component.h"
#include "engine/ui/Dropdown.h"

namespace zelv {

template <class T>
class TypeBuilder;

class VegParam : public Component {
 public:
  ZELV_COMPONENT(VegParam)
  static void Reflect(TypeBuilder<VegParam>& t);
  Ref<Dropdown> disableVegetation;

  static constexpr int kDefault = 3;

  void Awake() override;
  void Start() override;
  // Stores the dropdown index under "DisableVegetation".
  void ChangeVegetationParam(int value);
};

}  // namespace zelv
