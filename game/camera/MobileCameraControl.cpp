/*
 * Stores and returns the shared camera input as given, without clamping; axis names must match
 * exactly, including case, or they read as 0.
 */
#include "game/camera/MobileCameraControl.h"

namespace zelv {

float MobileCameraControl::GetTouchInput(std::string_view axis) {
  if (axis == "Horizontal") return horizontal;
  if (axis == "Vertical") return vertical;
  return 0;
}

void MobileCameraControl::SetTouchInput(float h, float v) {
  horizontal = h;
  vertical = v;
}

void MobileCameraControl::SetZoom(float z) { zoom = z; }

float MobileCameraControl::GetZoom() { return zoom; }

}  // namespace zelv
