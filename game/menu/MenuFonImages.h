#pragma once
// The menu's backdrop: full-screen pictures stacked on its object and its children.
// Every few seconds (the slider) the transition overlay darkens, the picture on top
// is put away to reveal the one below, and the overlay clears; after the last one
// the whole stack comes back.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace zelv {

template <class T>
class TypeBuilder;

class MenuFonImages : public Component {
 public:
  ZELV_COMPONENT(MenuFonImages)
  static void Reflect(TypeBuilder<MenuFonImages>& t);
  std::vector<Ref<Image>> images;  // in hierarchy order; the last is drawn on top
  Ref<GameObject> perehod;         // the transition overlay ("In" and "Out")
  Ref<Slider> speed;               // seconds each picture stays
  Ref<Text> speedLabel;
  int32_t currentFon = -1;

  void Start() override;
  void Update() override;

 private:
  Task Backdrop();
  void SetOverlay(bool in, bool out);
};

}  // namespace zelv
