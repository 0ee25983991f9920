#pragma once
// A capsule collider: a cylinder with half-sphere caps along one local axis.
// `height` is the whole length including both caps; a height below twice the
// radius gives a sphere. The radius scales with the larger of the two scale
// components across the axis, the height with the one along it.
#include "engine/physics/Collider.h"

namespace zelv {

class CapsuleCollider final : public Collider {
 public:
  ZELV_COMPONENT(CapsuleCollider)

  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  // The local axis the capsule lies along: 0 X, 1 Y, 2 Z.
  int direction() const { return direction_; }
  void SetDirection(int axis);

  static void Reflect(TypeBuilder<CapsuleCollider>& t);

 protected:
  void ComputeShape(const Transform& t, ColliderShape& out) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace zelv
