#pragma once
// The overhead wires of a row of poles, drawn once at start-up: wire j is a line
// ("Wire0", "Wire1", ... under this object) through point j of every pole, in pole
// order. The lines never get thinner on screen than `minPixelWidth`, so the wire stays
// continuous at any distance and quality. Poles that move later are not followed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/vehicle/TramOpora.h"

namespace zelv {

template <class T>
class TypeBuilder;

class TramWires : public Component {
 public:
  ZELV_COMPONENT(TramWires)
  static void Reflect(TypeBuilder<TramWires>& t);
  // The poles in the order the wires run through them; when empty, every pole among
  // this object's descendants in hierarchy order.
  std::vector<Ref<TramOpora>> stolbi;
  // Colour of the guide lines of an editor (the wires' look is `wireMat`).
  Color wireColor{0, 0, 0, 1};
  std::shared_ptr<Material> wireMat;
  // Wire thickness in metres.
  float lineWidth = 0.1f;
  float minPixelWidth = 1.5f;

  void Start() override;
  // Gives `lineObject` a line with the wire's width and material and one position per pole.
  LineRenderer* CreateLineRenderer(GameObject* lineObject, Color color);
};

}  // namespace zelv
