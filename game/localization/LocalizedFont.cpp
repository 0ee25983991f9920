/*
 * Picks a font by the language name kept in the preferences. GetLocalizedFont reads that name
 * afresh on each call and scans the rows from the front, so a changed language takes effect at the
 * next call with nothing to reset here; warned_ remembers the languages already reported.
 */
#include "game/localization/LocalizedFont.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/platform/Debug.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

void LocalizedFont::Awake() { ClaimInstance(this); }

std::pair<std::shared_ptr<Font>, FontStyle> LocalizedFont::GetLocalizedFont() {
  const std::string language = FilePrefs::GetString("language", "Russian");
  for (const LanguageFont& row : languageFonts) {
    if (row.languageName == language) return {row.font, row.style};
  }
  // Labels ask every step; one warning per language is enough to find the gap.
  if (warned_.insert(language).second) {
    Debug::LogWarning("Font for language " + language + " not found, using default font.");
  }
  // An empty vector has no front(), so the empty table is answered first.
  if (languageFonts.empty()) return {nullptr, FontStyle::Normal};
  return {languageFonts.front().font, FontStyle::Normal};
}

void LanguageFont::Reflect(TypeBuilder<LanguageFont>& t) {
  t.Field("languageName", &LanguageFont::languageName).Field("font", &LanguageFont::font).Field("style", &LanguageFont::style);
}

void LocalizedFont::Reflect(TypeBuilder<LocalizedFont>& t) {
  t.Field("languageFonts", &LocalizedFont::languageFonts);
}

}  // namespace zelv
