#pragma once
// A polyline drawn as a flat ribbon that always faces the camera, its width going
// from startWidth at the first point to endWidth at the last (overhead wires, route
// lines). Points are in world space, or in the object's space when useWorldSpace is off.
#include <vector>

#include "engine/render/Renderer.h"

namespace zelv {

class LineRenderer : public Renderer {
 public:
  ZELV_COMPONENT(LineRenderer)
  LineRenderer();

  std::vector<Vector3> positions;
  float startWidth = 1;
  float endWidth = 1;
  Color startColor = Color::white();
  Color endColor = Color::white();
  bool useWorldSpace = true;
  bool loop = false;  // joins the last point back to the first
  // The ribbon is never drawn thinner than this many pixels of the camera drawing it,
  // so thin lines (wires) stay continuous far away and without multisampling. 0: off.
  float minPixelWidth = 0;

  static void Reflect(TypeBuilder<LineRenderer>& t);

  int positionCount() const { return static_cast<int>(positions.size()); }
  // Extra points start at the origin; fewer drops the last ones.
  void SetPositionCount(int count);
  void SetPosition(int index, const Vector3& p);  // ignored outside 0..count-1
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& points) { positions = points; }
  void SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
  }

  // The points in world space.
  std::vector<Vector3> WorldPositions() const;
  // The same into `out` (emptied first), so a caller can keep its memory.
  void WorldPositions(std::vector<Vector3>& out) const;
  Bounds bounds() const override;
  RendererKind kind() const override { return RendererKind::Line; }
};

}  // namespace zelv
