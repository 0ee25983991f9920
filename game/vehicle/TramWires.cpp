/*
 * Builds the wires of a pole row in Start: first one line object per wire, then one position per
 * pole in each line. The first pole decides how many wires there are, and pole i supplies position
 * i of every line. CreateLineRenderer sizes each line from `stolbi`, so the pole list has to be
 * complete before it is called.
 */
#include "game/vehicle/TramWires.h"

#include <string>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/platform/Debug.h"

namespace zelv {


void TramWires::Reflect(TypeBuilder<TramWires>& t) {
  t.Field("stolbi", &TramWires::stolbi)
      .Field("wireColor", &TramWires::wireColor)
      .Field("wireMat", &TramWires::wireMat)
      .Field("lineWidth", &TramWires::lineWidth)
      .Field("minPixelWidth", &TramWires::minPixelWidth);
}

LineRenderer* TramWires::CreateLineRenderer(GameObject* lineObject, Color /*color*/) {
  auto* line = lineObject->AddComponent<LineRenderer>();
  line->SetWidth(lineWidth, lineWidth);
  line->minPixelWidth = minPixelWidth;
  line->useWorldSpace = true;
  // The count is set before Start writes positions by index.
  line->SetPositionCount(static_cast<int>(stolbi.size()));
  line->sharedMaterial = wireMat;
  return line;
}

void TramWires::Start() {
  if (stolbi.empty()) {
    for (TramOpora* pole : GetComponentsInChildren<TramOpora>(true)) stolbi.emplace_back(pole);
  }
  // Without a first pole there is no wire count, so nothing is drawn.
  if (stolbi.empty() || !stolbi[0]) return;
  // Points that a later pole has beyond this count get no wire.
  const int wires = static_cast<int>(stolbi[0]->points.size());
  std::vector<LineRenderer*> lines;
  for (int j = 0; j < wires; ++j) {
    GameObject* g = GameObject::Create("Wire" + std::to_string(j), transform());
    lines.push_back(CreateLineRenderer(g, wireColor));
  }
  for (size_t i = 0; i < stolbi.size(); ++i) {
    const TramOpora* pole = stolbi[i].get();
    for (int j = 0; j < wires; ++j) {
      const Transform* point =
          pole && j < static_cast<int>(pole->points.size()) ? pole->points[static_cast<size_t>(j)].get() : nullptr;
      if (point) {
        lines[static_cast<size_t>(j)]->SetPosition(static_cast<int>(i), point->position());
      } else {
        // A pole short of a point would pull the wire to the world's origin; it runs
        // straight on from the pole before instead.
        Debug::LogWarning("TramWires " + transform()->HierarchyPath() + ": у опоры " + std::to_string(i) +
                          " нет точки " + std::to_string(j));
        // Poles are visited in order, so position i - 1 is already filled; two gaps in a row
        // repeat the same position.
        if (i > 0) lines[static_cast<size_t>(j)]->SetPosition(static_cast<int>(i), lines[static_cast<size_t>(j)]->GetPosition(static_cast<int>(i - 1)));
      }
    }
  }
}

}  // namespace zelv
