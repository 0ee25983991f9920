#pragma once
// Draws a road segment: an asphalt strip with its markings along the segment's
// points, on a kerbed base down to the ground. Trolleybuses run on such segments as
// trams run on rails; the meshes are built from the segment's own points when the
// map starts, so the road is always where the wheels go.
#include <memory>

#include "engine/core/Component.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Material;

class RoadSurface : public Component {
 public:
  ZELV_COMPONENT(RoadSurface)
  static void Reflect(TypeBuilder<RoadSurface>& t);
  float width = 6.0f;           // metres
  float metresPerTile = 12.0f;  // along the road, one repeat of the picture
  std::shared_ptr<Material> material;      // the asphalt and its markings (u across, v along)
  std::shared_ptr<Material> baseMaterial;  // the kerbed sides

  void Start() override;
};

}  // namespace zelv
