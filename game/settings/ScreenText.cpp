/*
 * Passes the settings screens' text requests to the localization singletons and caches nothing, so
 * a later call sees a newly loaded table.
 */
#include "game/settings/ScreenText.h"

#include "engine/ui/Text.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizedFont.h"

namespace zelv {

std::string ScreenText::LocalizedValue(const std::string& key) { return LocalizationManager::Instance()->GetLocalizedValue(key); }

// Without a font for the language the label keeps its own, but the style is still set.
void ScreenText::Style(Text* label) {
  if (!label) return;
  auto [font, style] = LocalizedFont::Instance()->GetLocalizedFont();
  if (font) label->SetFont(font);
  label->SetFontStyle(style);
}

bool ScreenText::TableLoading() { return LocalizationManager::Instance()->isLoading(); }

}  // namespace zelv
