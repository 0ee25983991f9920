/*
 * Fills a dropdown with localized map names and keeps the description, picture and start button in
 * step with the chosen index, which also indexes properties. Start fills the options before the
 * first refresh and repeats both steps once the language table has been read. SelectMap locks the
 * controls and starts the load; LoadMap unlocks them only when that load failed. The loading_ flag
 * links the two and also holds the button off during any refresh in between.
 */
#include "game/menu/SingleMapDescription.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/platform/Debug.h"
#include "engine/ui/Sprite.h"
#include "game/localization/LocalizationManager.h"
#include "game/menu/SceneLoading.h"
#include "game/ui/Fade.h"

namespace zelv {

void MenuMapProperties::Reflect(TypeBuilder<MenuMapProperties>& t) {
  t.Field("mapName", &MenuMapProperties::mapName)
      .Field("description", &MenuMapProperties::description)
      .Field("mapAvailable", &MenuMapProperties::mapAvailable)
      .Field("sceneNumber", &MenuMapProperties::sceneNumber)
      .Field("picture", &MenuMapProperties::picture);
}

void SingleMapDescription::Reflect(TypeBuilder<SingleMapDescription>& t) {
  t.Field("properties", &SingleMapDescription::properties)
      .Field("text", &SingleMapDescription::text)
      .Field("dropdown", &SingleMapDescription::dropdown)
      .Field("selectMapButton", &SingleMapDescription::selectMapButton)
      .Field("fade", &SingleMapDescription::fade)
      .Field("LoadindIndicator", &SingleMapDescription::LoadindIndicator)
      .Field("waitTimer", &SingleMapDescription::waitTimer)
      .Field("picture", &SingleMapDescription::picture)
      .Method("OnDropdownValueChanged", &SingleMapDescription::OnDropdownValueChanged)
      .Method("SelectMap", &SingleMapDescription::SelectMap);
}

void SingleMapDescription::Start() {
  FillOptions();
  if (dropdown) {
    // The listener tests its Ref before the call, since the dropdown may outlive this component.
    dropdown->onValueChanged.AddListener([self = Ref<SingleMapDescription>(this)](int) {
      if (self) self->OnDropdownValueChanged();
    });
  }
  OnDropdownValueChanged();
  fade = FindObjectOfType<Fade>(true);
  // In the first scene of a run the language table is still being read: show the
  // names and the description again once it is there, rather than leave "noloc".
  if (LocalizationManager::Instance()->isLoading()) StartCoroutine(RefillWhenLoaded(), "RefillWhenLoaded");
}

void SingleMapDescription::FillOptions() {
  if (!dropdown) return;
  // The index is saved before the options are cleared and put back silently, so a refill keeps the
  // player's choice. As no change is reported, a caller that needs the description redrawn calls
  // OnDropdownValueChanged itself.
  const int keep = dropdown->value();
  dropdown->ClearOptions();
  std::vector<std::string> names;
  names.reserve(properties.size());
  // One name is added per map, in the order of properties; skipping or sorting entries here would
  // make the dropdown's value point at the wrong map.
  for (const MenuMapProperties& p : properties) names.push_back(LocalizationManager::Instance()->GetLocalizedValue(p.mapName));
  dropdown->AddOptions(names);
  dropdown->SetValueWithoutNotify(keep);
  dropdown->RefreshShownValue();
}

Task SingleMapDescription::RefillWhenLoaded() {
  co_await WaitWhile([] { return LocalizationManager::Instance()->isLoading(); });
  FillOptions();
  OnDropdownValueChanged();
}

void SingleMapDescription::OnDropdownValueChanged() {
  if (!dropdown) return;
  const int index = dropdown->value();
  // This also covers an empty list: with size 0, index 0 already fails the test. Text and picture
  // stay as they were.
  if (index < 0 || index >= static_cast<int>(properties.size())) {
    // No maps to choose from: nothing to start.
    if (selectMapButton) selectMapButton->SetInteractable(false);
    return;
  }
  const MenuMapProperties& p = properties[index];
  // loading_ counts here because a refresh, such as the one after the language table arrives, can
  // come during a load and must not switch the button back on.
  if (selectMapButton) selectMapButton->SetInteractable(p.mapAvailable && !loading_);
  if (text) text->SetText(LocalizationManager::Instance()->GetLocalizedValue(p.description));
  if (picture) {
    picture->SetSprite(p.picture);
    // A map without a picture hides the image instead of leaving it enabled with no sprite.
    picture->SetEnabled(p.picture != nullptr);
  }
}

void SingleMapDescription::SelectMap() {
  if (!dropdown || loading_ || SceneChangeUnderWay()) return;
  const int index = dropdown->value();
  if (index < 0 || index >= static_cast<int>(properties.size())) return;
  const MenuMapProperties& p = properties[index];
  // The button is not interactable for an unavailable map; a call from elsewhere
  // must not start it either.
  if (!p.mapAvailable) return;
  if (LoadindIndicator) LoadindIndicator->SetActive(true);
  Debug::Log("Переход на сцену '" + p.mapName + "'");
  loading_ = true;
  if (selectMapButton) selectMapButton->SetInteractable(false);
  if (dropdown) dropdown->SetInteractable(false);
  // Looks again in case Start found no overlay or the one it found is gone.
  if (!fade) fade = FindObjectOfType<Fade>(true);
  StartSceneChange(this, fade.get(), LoadMap(Ref<SingleMapDescription>(this), p.sceneNumber));
}

Task SingleMapDescription::LoadMap(Ref<SingleMapDescription> self, int32_t sceneNumber) {
  SceneLoadResult result;
  co_await FadeAndLoad(self->fade, self->LoadindIndicator, self->waitTimer, sceneNumber, &result);
  if (!result.failed || !self) co_return;
  // The map could not be loaded: the menu is back, and the choice works again.
  self->loading_ = false;
  if (self->dropdown) self->dropdown->SetInteractable(true);
  // Sets the button from mapAvailable and loading_, so loading_ has to be false by this point or
  // the button would stay disabled.
  self->OnDropdownValueChanged();
}

}  // namespace zelv
