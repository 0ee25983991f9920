/*
 * Composes the build label from a localized word, the application's version and a one-letter
 * suffix. Start derives the letter and shows the label straight away; if the language table is
 * still loading, a coroutine calls Show again afterwards, which replaces the whole text.
 */
#include "game/menu/MenuGameVersion.h"

#include "engine/core/Reflection.h"
#include "engine/platform/Application.h"
#include "game/localization/LocalizationManager.h"

namespace zelv {

void MenuGameVersion::Reflect(TypeBuilder<MenuGameVersion>& t) {
  t.Field("type", &MenuGameVersion::type).Field("_type", &MenuGameVersion::_type);
}

const char* MenuGameVersion::Letter(BuildType type) {
  switch (type) {
    case BuildType::Alpha: return "a";
    case BuildType::Beta: return "b";
    case BuildType::Release: return "r";
  }
  // Reached only by a value outside the three enumerators, which gets the alpha letter.
  return "a";
}

void MenuGameVersion::Start() {
  text = GetComponent<Text>();
  _type = Letter(type);
  Show();
  // The first scene of a run shows the label before the language table is read.
  if (LocalizationManager::Instance()->isLoading()) StartCoroutine(ShowWhenLoaded(), "ShowWhenLoaded");
}

Task MenuGameVersion::ShowWhenLoaded() {
  co_await WaitWhile([] { return LocalizationManager::Instance()->isLoading(); });
  Show();
}

void MenuGameVersion::Show() {
  if (text) text->SetText(LocalizationManager::Instance()->GetLocalizedValue("сборка") + ": " + Application::version() + "_" + _type);
}

}  // namespace zelv
