#pragma once
// A camera: draws the scene from its object's transform. Enabled cameras draw in
// order of depth; one with a target texture draws into it instead of the screen.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zelv {

class Texture;

class Camera : public Component {
 public:
  ZELV_COMPONENT(Camera)
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  // Normalised viewport rectangle (x, y, width, height).
  Vector4 rect{0, 0, 1, 1};
  std::shared_ptr<Texture> targetTexture;
};

}  // namespace zelv
