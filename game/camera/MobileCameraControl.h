#pragma once
// The process-wide touch input of the cameras: how far the finger held in the camera
// touch area is from where it first touched (each -1 to 1), and this frame's pinch
// zoom request. Written by the touch area, read by the follow and free cameras; the
// values last between frames, so a camera enabled later sees the latest ones.
#include <string_view>

namespace zelv {

class MobileCameraControl {
 public:
  MobileCameraControl() = delete;

  static inline float horizontal = 0;
  static inline float vertical = 0;
  static inline float zoom = 0;

  // `horizontal` for "Horizontal", `vertical` for "Vertical", 0 for any other name.
  static float GetTouchInput(std::string_view axis);
  static void SetTouchInput(float h, float v);
  static void SetZoom(float z);
  static float GetZoom();
};

}  // namespace zelv
