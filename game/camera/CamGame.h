#pragma once
// Applies the camera settings to its camera every frame: the field of view (not on the
// free camera, whose panel sets its own), the render distance as the far clipping
// plane, and the follow camera's turning speed from the sensitivity.
#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "game/camera/FollowCamera.h"

namespace zelv {

template <class T>
class TypeBuilder;

class CamGame : public Component {
 public:
  ZELV_COMPONENT(CamGame)
  static void Reflect(TypeBuilder<CamGame>& t);
  Ref<Camera> cam;
  Ref<FollowCamera> followCamera;
  // On the free camera: the field of view is not taken from the settings.
  bool freeCamera = false;

  void Start() override;
  void Update() override;
  // The follow camera's turning speed for a sensitivity setting: tenths, whole.
  static float RotIntensityFor(int sensitivity) { return static_cast<float>(sensitivity / 10); }
};

}  // namespace zelv
