#pragma once
// The repaint picker of a map: lists the repaints of the player's car's model
// (standard livery first) and dresses that car in the chosen one.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Switcher;

// One vehicle model of the picker.
struct RepaintProperties {
  static void Reflect(TypeBuilder<RepaintProperties>& t);
  std::string tramName;                // the scene object name of a car of this model
  std::shared_ptr<Material> material;  // the model's shared livery material
  std::string folderName = "ZiU-9";    // the model folder of the library
  std::shared_ptr<Texture> default_texture;
  bool canBeRepainted = true;
};

class Repaints : public Component {
 public:
  ZELV_COMPONENT(Repaints)
  static void Reflect(TypeBuilder<Repaints>& t);

  std::vector<RepaintProperties> repaintProperties;
  Ref<Text> text;
  Ref<Switcher> switcher;
  Ref<Dropdown> dropdown;
  std::string filesPath;
  std::string currentTram;
  std::vector<std::shared_ptr<Texture>> textures;
  Ref<GameObject> GooglePlayWarn;

  // Bound to the control that opens the picker: rebuilds it for the player's car.
  void ReloadList();
  // The list is built at the start and again whenever the player moves to a car
  // of another name, so it always belongs to the car the player sits in.
  void Start() override;
  void Update() override;
  // Bound to the apply control: applies the selected option to the player's car.
  void ApplyRepaint();

  static std::shared_ptr<Texture> LoadTexture(const std::string& path);

 private:
  bool builtWithTable_ = false;  // the language table was loaded when the list was built
};

}  // namespace zelv
