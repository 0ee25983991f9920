/*
 * Fills a dropdown's options from a list of localization keys. Start finds the dropdown and either
 * fills it at once or leaves that to a coroutine that waits for the language table; both paths end
 * in ApplyOptions, which takes its texts from LocalizationManager and its font from LocalizedFont.
 */
#include "game/localization/LocalizedDropdown.h"

#include "engine/core/Reflection.h"
#include "engine/platform/Debug.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizedFont.h"

namespace zelv {

void LocalizedDropdown::Start() {
  dropdown = GetComponent<Dropdown>();
  if (!dropdown) {
    Debug::LogWarning("LocalizedDropdown on '" + gameObject()->name + "' has no dropdown to fill.");
    return;
  }
  // As with labels: wait for a table that is on its way instead of showing "noloc".
  if (LocalizationManager::Instance()->isLoading()) {
    StartCoroutine(ApplyWhenLoaded(), "ApplyWhenLoaded");
  } else {
    ApplyOptions();
  }
}

Task LocalizedDropdown::ApplyWhenLoaded() {
  co_await WaitWhile([] { return LocalizationManager::Instance()->isLoading(); });
  ApplyOptions();
}

void LocalizedDropdown::ApplyOptions() {
  // After the wait in ApplyWhenLoaded the dropdown may be gone, so it is tested again.
  if (!dropdown) return;
  // Read before the options are cleared: with index 2 selected, 2 is handed back below once the
  // new list is in place.
  const int selected = dropdown->value();
  std::vector<std::string> texts;
  texts.reserve(entry.size());
  for (const std::string& key : entry) texts.push_back(LocalizationManager::Instance()->GetLocalizedValue(key));
  dropdown->ClearOptions();
  dropdown->AddOptions(texts);
  auto [font, style] = LocalizedFont::Instance()->GetLocalizedFont();
  if (dropdown->captionText) {
    dropdown->captionText->SetFont(font);
    dropdown->captionText->SetFontStyle(style);
  }
  if (!dropdown->options.empty() && dropdown->itemText) {
    dropdown->itemText->SetFont(font);
    dropdown->itemText->SetFontStyle(style);
  }
  // The options changed, the choice did not: listeners already know this value.
  dropdown->SetValueWithoutNotify(selected);
  dropdown->RefreshShownValue();
}

void LocalizedDropdown::Reflect(TypeBuilder<LocalizedDropdown>& t) {
  t.Field("entry", &LocalizedDropdown::entry);
}

}  // namespace zelv
