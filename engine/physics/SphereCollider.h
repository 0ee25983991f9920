#pragma once
// A sphere collider. Under a non-uniform scale it stays a sphere, sized by the
// largest scale component.
#include "engine/physics/Collider.h"

namespace zelv {

class SphereCollider final : public Collider {
 public:
  ZELV_COMPONENT(SphereCollider)

  float radius() const { return radius_; }
  void SetRadius(float r);

  static void Reflect(TypeBuilder<SphereCollider>& t);

 protected:
  void ComputeShape(const Transform& t, ColliderShape& out) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace zelv
