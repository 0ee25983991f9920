#pragma once
// Behind a scene-changing button: fades the screen out, waits, and loads the scene at
// `_sceneNumber` (plus the selected index of `map`, when set). One load at a time: a
// second press while a load is under way does nothing. When the load cannot start,
// the screen fades back in and the button works again.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Dropdown.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Fade;

class Scenes : public Component {
 public:
  ZELV_COMPONENT(Scenes)
  static void Reflect(TypeBuilder<Scenes>& t);
  int32_t _sceneNumber = 0;
  float waitTimer = 3;  // seconds of game time between the fade-out and the load
  Ref<GameObject> LoadindIndicator;
  Ref<Dropdown> map;
  bool nextSceneIsMenu = false;

  void NextScene();
  bool isLoading() const { return loading_; }

 private:
  static Task LoadScene(Ref<Scenes> self, Ref<Fade> fade, int32_t buildIndex);
  bool loading_ = false;
};

}  // namespace zelv
