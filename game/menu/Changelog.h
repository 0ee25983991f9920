#pragma once
// The "what's new" window of the menu. It opens once per new entry: when the player
// has seen as many entries as there are now, it closes itself at once. Entries are
// localization keys, oldest first; the window shows them newest first.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Changelog : public Component {
 public:
  ZELV_COMPONENT(Changelog)
  static void Reflect(TypeBuilder<Changelog>& t);
  Ref<Text> text;
  Ref<RectTransform> contentRect;
  Ref<ScrollRect> scrollRect;
  std::vector<std::string> changelog;  // oldest first

  void Awake() override;
  // Closes the window (its close button).
  void Close();

 private:
  void Fill();
  Task FillWhenLoaded();
};

}  // namespace zelv
