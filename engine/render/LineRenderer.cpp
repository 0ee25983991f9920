/*
 * Keeps the points of a ribbon and yields them, or the box around them, in world space. Indices
 * outside the list are ignored on writing and read as the origin. Points already in world space
 * pass unchanged; the others go through the object's matrix, both for the list and for the box.
 */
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

// A negative count is taken as zero, since its cast to size_t would ask for a huge array.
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
  std::vector<Vector3> out;
  WorldPositions(out);
  return out;
}

void LineRenderer::WorldPositions(std::vector<Vector3>& out) const {
  out.clear();
  if (useWorldSpace) {
    out.insert(out.end(), positions.begin(), positions.end());
    return;
  }
  const Matrix4x4& m = transform()->localToWorldMatrix();
  for (const Vector3& p : positions) out.push_back(Vector3(m * Vector4(p, 1)));
}

Bounds LineRenderer::bounds() const {
  // The loop below starts from positions[0], so an empty line has to leave here, with a box of no
  // size.
  if (positions.empty()) return Bounds(transform()->position(), Vector3(0));
  const Matrix4x4 m = useWorldSpace ? Matrix4x4(1.0f) : transform()->localToWorldMatrix();
  auto world = [&](const Vector3& p) { return useWorldSpace ? p : Vector3(m * Vector4(p, 1)); };
  // Starting from a real point, not the origin, keeps the box of a distant line tight.
  Vector3 mn = world(positions[0]), mx = mn;
  for (const Vector3& p : positions) {
    const Vector3 w = world(p);
    mn = glm::min(mn, w);
    mx = glm::max(mx, w);
  }
  Bounds b = Bounds::FromMinMax(mn, mx);
  // The points alone leave out the ribbon's width; with widths 1 and 3 the box is expanded by 3.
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
