#pragma once
// The screens of a menu that take turns in one place (the map chooser, the settings,
// the statistics...): showing one hides the others. The menu's buttons call
// Show("Settings") with the name of a screen; a screen added under this object joins
// without further wiring.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ReflectionFwd.h"

namespace zelv {

class MenuScreens : public Component {
 public:
  ZELV_COMPONENT(MenuScreens)
  static void Reflect(TypeBuilder<MenuScreens>& t);
  std::string defaultScreen;  // shown when the menu opens

  void Awake() override;
  // Shows the child named `screen` and hides its siblings; an unknown name changes nothing.
  void Show(const std::string& screen);
  void ShowDefault() { Show(defaultScreen); }
  // The name of the screen shown, or "" when none is.
  std::string current() const;
};

}  // namespace zelv
