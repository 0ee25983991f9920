#pragma once
// The menu's map chooser: a dropdown of the maps by their localized names, the chosen
// map's description and picture, and the button that starts it behind a fade-out.
// The button works only for an available map, and only once: a second press while
// the map loads does nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Fade;
class Sprite;

// One map of the chooser.
struct MenuMapProperties {
  static void Reflect(TypeBuilder<MenuMapProperties>& t);
  std::string mapName = "newMap";   // localization key of the name
  std::string description = "desc";  // localization key of the description
  bool mapAvailable = true;
  int32_t sceneNumber = 1;  // build index of the map's scene
  std::shared_ptr<Sprite> picture;  // shown beside the description; optional
};

class SingleMapDescription : public Component {
 public:
  ZELV_COMPONENT(SingleMapDescription)
  static void Reflect(TypeBuilder<SingleMapDescription>& t);
  std::vector<MenuMapProperties> properties;
  Ref<Text> text;
  Ref<Dropdown> dropdown;
  Ref<Button> selectMapButton;
  Ref<Fade> fade;
  Ref<GameObject> LoadindIndicator;
  float waitTimer = 1.5f;  // seconds of game time between the fade-out and the load
  Ref<Image> picture;      // shows the chosen map's picture; optional

  void Start() override;
  void OnDropdownValueChanged();
  void SelectMap();
  bool isLoading() const { return loading_; }

 private:
  void FillOptions();
  Task RefillWhenLoaded();
  static Task LoadMap(Ref<SingleMapDescription> self, int32_t sceneNumber);
  bool loading_ = false;
};

}  // namespace zelv
