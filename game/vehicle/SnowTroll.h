#pragma once
// Falling snow: a particle emitter that exists only on a winter map. On any other map
// (or one that does not describe itself) it is gone before the first frame is drawn.
// On a winter map it keeps its emitter over the camera showing the view, so the snow
// falls wherever the player looks from.
#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"

namespace zelv {

template <class T>
class TypeBuilder;

class MapProperties;

class SnowTroll : public Component {
 public:
  ZELV_COMPONENT(SnowTroll)
  static void Reflect(TypeBuilder<SnowTroll>& t);
  Ref<zelv::ParticleSystem> ParticleSystem;
  Ref<MapProperties> map;

  void Awake() override;
  void LateUpdate() override;
};

}  // namespace zelv
