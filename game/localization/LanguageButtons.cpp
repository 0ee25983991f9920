/*
 * Start goes through Lang::kLanguages, takes or builds a button for each name, and ties its click
 * to Choose. Choose locks the buttons and hands the name to Lang, which stores it and finally
 * reloads the scene. One string serves as child object name, click argument and stored setting, so
 * the spelling must agree in all three.
 */
#include "game/localization/LanguageButtons.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/platform/Debug.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/localization/LocalizedFont.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

std::string LanguageButtons::NativeName(const std::string& language) {
  if (language == "Russian") return "Русский";
  if (language == "Ukrainian") return "Українська";
  if (language == "Belorussian") return "Беларуская";
  if (language == "English") return "English";
  if (language == "German") return "Deutsch";
  if (language == "Polish") return "Polski";
  // A language without a line above is labelled with its identifier.
  return language;
}

void LanguageButtons::Start() {
  if (!lang) lang = FindObjectOfType<Lang>();
  // Until a language is stored (the first start), every button works, the default's too:
  // choosing it is what stores it.
  const std::string current = FilePrefs::HasKey("language") ? FilePrefs::GetString("language", "") : std::string();
  buttons.clear();
  int index = 0;
  for (const char* language : Lang::kLanguages) {
    Button* b = nullptr;
    // A child with the right name but no Button component does not count, and a new button is
    // built as well.
    if (Transform* existing = transform()->Find(language)) b = existing->gameObject()->GetComponent<Button>();
    if (!b) b = Build(language, index);
    const std::string name = language;
    // The buttons may outlive this control (scene-made ones); then they do nothing.
    b->onClick.AddListener([self = Ref<LanguageButtons>(this), name] {
      if (self) self->Choose(name);
    });
    b->SetInteractable(name != current);
    buttons.push_back(b);
    ++index;
  }
}

Button* LanguageButtons::Build(const std::string& language, int index) {
  auto* go = GameObject::CreateWith<RectTransform>(language, transform());
  auto* rect = static_cast<RectTransform*>(go->transform());
  // Full width, stacked from the top.
  rect->SetAnchors(Vector2(0, 1), Vector2(1, 1));
  rect->SetPivot(Vector2(0.5f, 1));
  // The anchors span the parent's width, so a width delta of 0 means exactly as wide as the
  // parent, while the height is absolute.
  rect->SetSizeDelta(Vector2(0, buttonHeight));
  // The index counts scene-made buttons too, so a built one keeps its language's slot: German,
  // index 4, sits at -4 * (40 + 6) = -184 with the default sizes.
  rect->SetAnchoredPosition(Vector2(0, -index * (buttonHeight + spacing)));
  auto* background = go->AddComponent<Image>();
  background->SetColor(Color(1, 1, 1, 0.9f));
  auto* button = go->AddComponent<Button>();
  button->targetGraphic = background;

  auto* labelObject = GameObject::CreateWith<RectTransform>("Label", rect);
  static_cast<RectTransform*>(labelObject->transform())->StretchToParent();
  auto* label = labelObject->AddComponent<Text>();
  label->SetText(NativeName(language));
  label->SetFontSize(fontSize);
  label->SetAlignment(TextAnchor::MiddleCenter);
  // The label covers the whole button, so it is kept out of pointer hits and leaves them to the
  // background image.
  label->raycastTarget = false;
  // Every row of the font table can write every language's own name.
  auto [font, style] = LocalizedFont::Instance()->GetLocalizedFont();
  label->SetFont(font);
  label->SetFontStyle(style);
  return button;
}

void LanguageButtons::Choose(const std::string& language) {
  if (!lang) lang = FindObjectOfType<Lang>();
  // Checked before any button is disabled, so a failed choice leaves them usable.
  if (!lang) {
    Debug::LogError("LanguageButtons: no Lang in the scene to switch the language with.");
    return;
  }
  // One switch at a time: the screen is already fading out.
  for (auto& b : buttons) {
    if (b) b->SetInteractable(false);
  }
  // Nothing here enables the buttons again; the scene reload that ends the switch does away with
  // this state.
  lang->SetLanguage(language);
}

void LanguageButtons::Reflect(TypeBuilder<LanguageButtons>& t) {
  t.Field("lang", &LanguageButtons::lang)
      .Field("buttonHeight", &LanguageButtons::buttonHeight)
      .Field("spacing", &LanguageButtons::spacing)
      .Field("fontSize", &LanguageButtons::fontSize)
      .Method("Choose", &LanguageButtons::Choose);
}

}  // namespace zelv
