#pragma once
// Replaces the options of the dropdown of its object with the texts of its keys, in
// order, and gives its caption and item labels the language's font, once before its
// first step. The selected index stays.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ReflectionFwd.h"
#include "engine/ui/Dropdown.h"

namespace zelv {

class LocalizedDropdown : public Component {
 public:
  ZELV_COMPONENT(LocalizedDropdown)

  std::vector<std::string> entry;  // one key per option
  Ref<Dropdown> dropdown;          // the dropdown of the same object, taken before the first step

  void Start() override;

  static void Reflect(TypeBuilder<LocalizedDropdown>& t);

 private:
  Task ApplyWhenLoaded();
  void ApplyOptions();
};

}  // namespace zelv
