/*
 * Copies the positions of the route's points into the LineRenderer, once in Start and again each
 * fixed step; without a renderer it does nothing.
 */
#include "game/track/RouteLine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace zelv {

void RouteLine::Reflect(TypeBuilder<RouteLine>& t) {
  t.Field("route", &RouteLine::route)
      .Field("routeColor", &RouteLine::routeColor)
      .Field("lineRenderer", &RouteLine::lineRenderer)
      .Field("lineWidth", &RouteLine::lineWidth);
}

void RouteLine::Start() {
  lineRenderer = GetComponent<LineRenderer>();
  if (LineRenderer* line = lineRenderer.get()) {
    line->SetWidth(lineWidth, lineWidth);
    line->SetPositionCount(static_cast<int>(route.size()));
  }
  Refresh();
}

void RouteLine::FixedUpdate() { Refresh(); }

void RouteLine::Refresh() {
  LineRenderer* line = lineRenderer.get();
  if (!line) return;
  // The count must match before positions are written, since `route` can change length after
  // Start: growing from 3 to 5 points makes indices 3 and 4 valid.
  if (line->positionCount() != static_cast<int>(route.size())) line->SetPositionCount(static_cast<int>(route.size()));
  for (size_t k = 0; k < route.size(); ++k) {
    // A point removed from the map keeps the line where it last was.
    if (const Waypoint* p = route[k].get()) line->SetPosition(static_cast<int>(k), p->transform()->position());
  }
}

}  // namespace zelv
