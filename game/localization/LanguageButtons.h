#pragma once
// The language choice: one button per language, labelled with the language's own
// name, each switching the game to it through the scene's Lang. Buttons that the
// scene already holds as children named after a language ("English") are used as
// they are; the missing ones are built in a column under this rectangle. The button
// of the language in use is not interactable (before the first choice every one is).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ReflectionFwd.h"
#include "engine/ui/Button.h"
#include "game/localization/Lang.h"

namespace zelv {

class LanguageButtons : public Component {
 public:
  ZELV_COMPONENT(LanguageButtons)

  Ref<Lang> lang;            // scene-set; the first Lang in the scene when not set
  float buttonHeight = 40;   // built buttons, canvas units
  float spacing = 6;
  int fontSize = 20;
  std::vector<Ref<Button>> buttons;  // one per language, in the order of Lang::kLanguages

  // The name a language has in itself ("Deutsch" for "German").
  static std::string NativeName(const std::string& language);

  void Start() override;
  // What a button does: switches to `language`.
  void Choose(const std::string& language);

  static void Reflect(TypeBuilder<LanguageButtons>& t);

 private:
  Button* Build(const std::string& language, int index);
};

}  // namespace zelv
