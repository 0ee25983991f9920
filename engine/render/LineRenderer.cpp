#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace zelv {

LineRenderer::LineRenderer() {
  // Ribbons are flat: their shadow would be a thin sliver that flickers.
  shadowCastingMode = ShadowCastingMode::Off;
  receiveShadows = false;
}

void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(0, count)), Vector3(0)); }

void LineRenderer::SetPosition(int index, const Vector3& p) {
  if (index < 0 || index >= positionCount()) return;
  positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3(0);
  return positions[static_cast<size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions;
  std::vector<Vector3> out;
  out.reserve(positions.size());
  const Matrix4x4& m = transform()->localToWorldMatrix();
  for (const Vector3& p : positions) out.push_back(Vector3(m * Vector4(p, 1)));
  return out;
}

Bounds LineRenderer::bounds() const {
  std::vector<Vector3> pts = WorldPositions();
  if (pts.empty()) return Bounds(transform()->position(), Vector3(0));
  Vector3 mn = pts[0], mx = pts[0];
  for (const Vector3& p : pts) {
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  Bounds b = Bounds::FromMinMax(mn, mx);
  b.Expand(std::max(startWidth, endWidth));
  return b;
}

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
  t.Base<Renderer>()
      .Field("positions", &LineRenderer::positions)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("minPixelWidth", &LineRenderer::minPixelWidth);
}

}  // namespace zelv
