#pragma once
// Gives the text label of its object the text of a localization key (between
// `before` and `after`) and the language's font and style, once before its first
// step. An empty `entry` keeps the label's own text and only sets the font.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ReflectionFwd.h"
#include "engine/ui/Text.h"

namespace zelv {

class LocalizedText : public Component {
 public:
  ZELV_COMPONENT(LocalizedText)

  std::string entry;
  std::string before;
  std::string after;
  Ref<Text> text;  // the label of the same object, taken before the first step

  void Start() override;

  static void Reflect(TypeBuilder<LocalizedText>& t);

 private:
  Task ApplyWhenLoaded();
  void ApplyText();
};

}  // namespace zelv
