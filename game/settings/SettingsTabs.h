#pragma once
// The tab row of the settings: each button shows the page of its own name (through
// the pages' MenuScreens) and stands out while its page is shown.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "game/menu/MenuScreens.h"

namespace zelv {

template <class T>
class TypeBuilder;

class SettingsTabs : public Component {
 public:
  ZELV_COMPONENT(SettingsTabs)
  static void Reflect(TypeBuilder<SettingsTabs>& t);
  Ref<MenuScreens> pages;
  std::vector<Ref<Button>> tabs;
  Color normalColor{0.2f, 0.23f, 0.29f, 1};
  Color selectedColor{0.22f, 0.56f, 0.92f, 1};

  void Start() override;
  void Open(const std::string& page);

 private:
  void Highlight();
};

}  // namespace zelv
