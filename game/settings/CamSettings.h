#pragma once
// The camera screen: render distance, field of view and turning sensitivity sliders,
// each labelled with its localized name and value and stored at once as a whole
// number ("RenderDistance", "FOV", "Sensitivity"); the cameras read them every frame.
// The post-effects switch is shown, always disabled (the game has none).
#include "engine/core/Component.h"
#include "engine/loop/Task.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace zelv {

template <class T>
class TypeBuilder;

class CamSettings : public Component {
 public:
  ZELV_COMPONENT(CamSettings)
  static void Reflect(TypeBuilder<CamSettings>& t);
  Ref<Slider> rdist;
  Ref<Slider> fov;
  Ref<Slider> sensitivity;
  Ref<Text> rdistValue;
  Ref<Text> fovValue;
  Ref<Text> sensitivityValue;
  Ref<Toggle> postEffects;
  int usePE = 0;

  void Awake() override;
  void Start() override;

  // Slider handlers (bound by the screen itself).
  void Rdist(float value);
  void FOV(float value);
  void Sensitivity(float value);

  // "{name} {value}", and for the field of view at exactly 60 " (standard)" after it.
  static std::string Label(const std::string& name, float value, bool standard);

 private:
  void Relabel();
  Task RelabelWhenLoaded();
};

}  // namespace zelv
