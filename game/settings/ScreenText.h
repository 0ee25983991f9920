#pragma once
// What the settings screens share for the texts they write in code: a word in the
// player's language, the language's font on a label, and whether the language table
// is still on its way (a screen that opens in the first scene then writes its labels
// again once it has arrived, rather than leave "noloc" on screen).
#include <string>

namespace zelv {

class Text;

class ScreenText {
 public:
  ScreenText() = delete;
  static std::string LocalizedValue(const std::string& key);
  // The language's font and style on `label` (nothing for none).
  static void Style(Text* label);
  static bool TableLoading();
};

}  // namespace zelv
