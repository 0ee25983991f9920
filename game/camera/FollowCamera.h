#pragma once
// The outside view of a vehicle: a camera that orbits a target point under the touch
// input (MobileCameraControl) and keeps it in the middle of the screen. Each frame it
// turns by the held finger's offset times `rotIntensity` degrees (only when the offset
// has both a sideways and an upward part and the game is not paused), keeps its pitch
// within its limits, and stands at the zoomed distance behind its forward direction,
// which also makes it follow a moving target.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"

namespace zelv {

template <class T>
class TypeBuilder;

class FollowCamera : public Component {
 public:
  ZELV_COMPONENT(FollowCamera)
  static void Reflect(TypeBuilder<FollowCamera>& t);
  Ref<GameObject> target;
  // Degrees turned per frame at full input; CamGame sets it from the settings.
  float rotIntensity = 1;
  // Metres of distance per unit of zoom.
  float zoomSpeed = 3;
  float minZoomDistance = 2;
  float maxZoomDistance = 10;
  // Largest downward pitch (the camera at most this far above the target's horizon).
  float maxXLimit = 35;
  // Largest upward pitch.
  float minXlimit = 10;
  float x = 0;
  float y = 0;
  float scroll = 0;
  float newZoomSpeed = 0;
  Vector3 startPos{0, 0, 0};
  Vector3 delta{0, 0, 0};
  Ref<Camera> cam;

  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace zelv
