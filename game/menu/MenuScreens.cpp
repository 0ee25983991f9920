/*
 * Switches between the child objects by name. Show sets the active flag of each direct child, and
 * current reads the answer back from those same flags, so there is no separate record to keep in
 * step.
 */
#include "game/menu/MenuScreens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/platform/Debug.h"

namespace zelv {

void MenuScreens::Reflect(TypeBuilder<MenuScreens>& t) {
  t.Field("defaultScreen", &MenuScreens::defaultScreen)
      .Method("Show", &MenuScreens::Show)
      .Method("ShowDefault", &MenuScreens::ShowDefault);
}

void MenuScreens::Awake() { ShowDefault(); }

void MenuScreens::Show(const std::string& screen) {
  // Tested before the loop, because a name that matches no child would otherwise hide them all.
  if (!transform()->Find(screen)) {
    Debug::LogWarning("MenuScreens: нет экрана '" + screen + "'");
    return;
  }
  for (int i = 0; i < transform()->childCount(); ++i) {
    GameObject* child = transform()->GetChild(i)->gameObject();
    child->SetActive(child->name == screen);
  }
}

std::string MenuScreens::current() const {
  for (int i = 0; i < transform()->childCount(); ++i) {
    GameObject* child = transform()->GetChild(i)->gameObject();
    if (child->activeSelf()) return child->name;
  }
  return {};
}

}  // namespace zelv
