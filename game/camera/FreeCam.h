#pragma once
// A camera that flies freely over the map. Key Insert or the on-screen "FreeCam"
// button switches it on and off (only while the game runs at normal speed); it starts
// from the view that was showing. While it flies its panel (roll and field-of-view
// sliders) and its joystick show, it moves each fixed step along its own axes by the
// "FreeCamVertical", "FreeCamHorizontal" and "FreeCamZ" axes, turns under a held
// touch or mouse drag (the camera touch input), and owns the keyboard: the driving
// keys are not read, so flying never drives the car or opens its doors. It stays
// within the map's bounds and never pitches over the vertical.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "game/camera/FreeCamUI.h"
#include "game/ui/DragHandler.h"

namespace zelv {

template <class T>
class TypeBuilder;

class FreeCam final : public Component {
 public:
  ZELV_COMPONENT(FreeCam)
  static void Reflect(TypeBuilder<FreeCam>& t);
  Ref<Camera> cam;
  bool use = false;
  float rotX = 0;
  float rotY = 0;
  Ref<FreeCamUI> freeCamUIScript;
  Ref<Slider> rotZ;
  Ref<Slider> FOV;
  Ref<GameObject> freeCamUI;
  Ref<GameObject> freeCamJoy;
  Ref<DragHandler> dragHandler;
  // The box the camera stays in (world space), and the steepest pitch either way.
  Vector3 boundsMin{-2000, 0.5f, -2000};
  Vector3 boundsMax{2000, 400, 2000};
  float maxPitch = 85;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Switches flying on or off (what Insert and the button do).
  void ToggleUse();
  // Keeps a position inside the bounds.
  Vector3 ClampToBounds(const Vector3& p) const;

 private:
  void TakeKeyboard(bool take);
  void StartFromCurrentView();
  bool ownsKeyboard_ = false;
};

}  // namespace zelv
