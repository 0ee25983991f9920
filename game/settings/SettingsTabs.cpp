/*
 * Links tab buttons to pages by name: a button's game object must be named like the page it opens.
 * Start binds the clicks, Open switches the page, and Highlight then colours the tabs from the
 * page that `pages` reports as current.
 */
#include "game/settings/SettingsTabs.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

namespace zelv {

void SettingsTabs::Reflect(TypeBuilder<SettingsTabs>& t) {
  t.Field("pages", &SettingsTabs::pages)
      .Field("tabs", &SettingsTabs::tabs)
      .Field("normalColor", &SettingsTabs::normalColor)
      .Field("selectedColor", &SettingsTabs::selectedColor)
      .Method("Open", &SettingsTabs::Open);
}

void SettingsTabs::Start() {
  for (const Ref<Button>& tab : tabs) {
    if (!tab) continue;
    // Copied into the listener, so renaming the object later does not change the page it opens.
    const std::string page = tab->gameObject()->name;
    tab->onClick.AddListener([this, page] { Open(page); });
  }
  Highlight();
}

void SettingsTabs::Open(const std::string& page) {
  if (pages) pages->Show(page);
  Highlight();
}

void SettingsTabs::Highlight() {
  const std::string shown = pages ? pages->current() : std::string();
  for (const Ref<Button>& tab : tabs) {
    if (!tab) continue;
    // A tab whose target graphic is not an Image keeps its colour.
    if (auto* img = dynamic_cast<Image*>(tab->targetGraphic.get())) {
      img->SetColor(tab->gameObject()->name == shown ? selectedColor : normalColor);
    }
  }
}

}  // namespace zelv
