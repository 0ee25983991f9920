#pragma once
// Placed in every scene that shows text: makes sure the table of the stored language
// is loaded, and offers the language switch to the language buttons.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ReflectionFwd.h"

namespace zelv {

class Lang final : public Component {
 public:
  ZELV_COMPONENT(Lang)

  // The language names, which are also the base names of the language files.
  static constexpr const char* kLanguages[] = {"Russian", "Ukrainian", "Belorussian", "English", "German", "Polish"};
  // Used while the player has chosen none.
  static constexpr const char* kDefaultLanguage = "Russian";

  // Asks the manager to load the stored language ("Russian.xml" on a fresh install).
  void LoadLang();
  // Stores the language, fades the screen out and reloads the scene in it.
  void SetLanguage(const std::string& language);

  void Awake() override;

  static void Reflect(TypeBuilder<Lang>& t);

 private:
  Task SwitchLanguage(std::string language);
};

}  // namespace zelv
