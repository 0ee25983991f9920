#pragma once
// Draws a route as a line through a chain of track points, with the line renderer of
// its own object, refreshed every fixed step so that it follows points that move.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/LineRenderer.h"
#include "game/vehicle/Waypoint.h"

namespace zelv {

template <class T>
class TypeBuilder;

class RouteLine : public Component {
 public:
  ZELV_COMPONENT(RouteLine)
  static void Reflect(TypeBuilder<RouteLine>& t);
  std::vector<Ref<Waypoint>> route;
  // Colour of the track editor's guide.
  Color routeColor{1, 1, 1, 1};
  Ref<LineRenderer> lineRenderer;
  float lineWidth = 0.01f;

  void Start() override;
  void FixedUpdate() override;

 private:
  void Refresh();
};

}  // namespace zelv
