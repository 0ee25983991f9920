#pragma once
// Turns the sky slowly about the vertical, so the clouds drift.
#include <memory>

#include "engine/core/Component.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Material;

class RotateSkybox : public Component {
 public:
  ZELV_COMPONENT(RotateSkybox)
  static void Reflect(TypeBuilder<RotateSkybox>& t);
  float rotationSpeed = 1;  // degrees per second
  std::shared_ptr<Material> skyboxMaterial;

  void Start() override;
  void FixedUpdate() override;
};

}  // namespace zelv
