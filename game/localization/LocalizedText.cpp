#include "game/localization/LocalizedText.h"

#include "engine/core/Reflection.h"
#include "engine/platform/Debug.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizedFont.h"

namespace zelv {

void LocalizedText::Start() {
  text = GetComponent<Text>();
  if (!text) {
    Debug::LogWarning("LocalizedText on '" + gameObject()->name + "' has no text label to fill.");
    return;
  }
  if (!entry.empty()) {
    // In the first scene the table may still be on its way; fill the label as soon as
    // it is there rather than leave "noloc" on screen. A failed load still shows it.
    if (LocalizationManager::Instance()->isLoading()) {
      StartCoroutine(ApplyWhenLoaded(), "ApplyWhenLoaded");
    } else {
      ApplyText();
    }
  }
  auto [font, style] = LocalizedFont::Instance()->GetLocalizedFont();
  text->SetFont(font);
  text->SetFontStyle(style);
}

Task LocalizedText::ApplyWhenLoaded() {
  co_await WaitWhile([] { return LocalizationManager::Instance()->isLoading(); });
  ApplyText();
}

void LocalizedText::ApplyText() {
  if (text) text->SetText(before + LocalizationManager::Instance()->GetLocalizedValue(entry) + after);
}

void LocalizedText::Reflect(TypeBuilder<LocalizedText>& t) {
  t.Field("entry", &LocalizedText::entry).Field("before", &LocalizedText::before).Field("after", &LocalizedText::after);
}

}  // namespace zelv
