#pragma once
// The process-wide font table: the font and style of each language, so Cyrillic
// and Latin languages can each use what suits them. It survives scene loads; a
// second table placed in a later scene removes its own object.
//
//   auto [font, style] = LocalizedFont::Instance()->GetLocalizedFont();
//   label->font = font;
//   label->fontStyle = style;
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ProcessSingleton.h"
#include "engine/core/ReflectionFwd.h"
#include "engine/ui/Font.h"

namespace zelv {

// One row of the font table.
struct LanguageFont {
  std::string languageName;
  std::shared_ptr<Font> font;
  FontStyle style = FontStyle::Normal;

  static void Reflect(TypeBuilder<LanguageFont>& t);
};

// One per process (ProcessSingleton); Instance() finds or makes it, with an empty
// table when it has to make it.
class LocalizedFont : public Component, public ProcessSingleton<LocalizedFont> {
 public:
  ZELV_COMPONENT(LocalizedFont)

  // Searched in order; the first row of a language wins.
  std::vector<LanguageFont> languageFonts;

  // The font and style for the stored language ("Russian" when none is stored). A
  // language without a row gets the first row's font in normal style (no font at all
  // when the table is empty) and a warning, once per language.
  std::pair<std::shared_ptr<Font>, FontStyle> GetLocalizedFont();

  void Awake() override;

  static void Reflect(TypeBuilder<LocalizedFont>& t);

 private:
  std::set<std::string> warned_;
};

}  // namespace zelv
