#pragma once
// The glass of a rear-view mirror on a car body: it shows the mirror camera's texture
// (its renderer on) only while that camera draws, that is on the player's car with the
// mirrors on; on every other car the plain glass behind it shows instead of another
// car's picture.
#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace zelv {

template <class T>
class TypeBuilder;

class MirrorDisplay : public Component {
 public:
  ZELV_COMPONENT(MirrorDisplay)
  static void Reflect(TypeBuilder<MirrorDisplay>& t);
  // The camera drawing the picture; the car's mirror camera when empty.
  Ref<Camera> mirror;

  void Start() override;
  void LateUpdate() override;

 private:
  Ref<Renderer> renderer_;
};

}  // namespace zelv
