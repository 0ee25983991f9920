#pragma once
// Draws the track of a segment: ballast, sleepers and two rails along its points.
// The meshes are built once from the segment's points when the map starts, so the
// drawn track is always where the bogies run.
#include "engine/Engine.h"
#include "engine/render/Material.h"

namespace zelv {

class TrackRails : public Component {
 public:
  ZELV_COMPONENT(TrackRails)
  float gauge = 1.524f;          // between the rail centres, metres
  float sleeperSpacing = 0.75f;  // metres
  bool ballast = true;
  std::shared_ptr<Material> railMaterial;
  std::shared_ptr<Material> sleeperMaterial;
  std::shared_ptr<Material> ballastMaterial;

  void Start() override;
  static void Reflect(TypeBuilder<TrackRails>& t);
};

}  // namespace zelv
