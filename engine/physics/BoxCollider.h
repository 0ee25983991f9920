#pragma once
// A box collider: `size` in the object's local axes around `center`, scaled with
// the object.
#include "engine/physics/Collider.h"

namespace zelv {

class BoxCollider final : public Collider {
 public:
  ZELV_COMPONENT(BoxCollider)

  Vector3 size() const { return size_; }
  void SetSize(const Vector3& s);

  static void Reflect(TypeBuilder<BoxCollider>& t);

 protected:
  void ComputeShape(const Transform& t, ColliderShape& out) const override;

 private:
  Vector3 size_{1, 1, 1};
};

}  // namespace zelv
