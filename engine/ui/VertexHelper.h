#pragma once
// The triangles a graphic draws, in its rectangle's local coordinates, grouped in
// runs that share one texture (none: plain colour).
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace zelv {

class Texture;

struct UIVertex {
  Vector3 position{0, 0, 0};
  Color color;
  Vector2 uv{0, 0};
};

class VertexHelper {
 public:
  struct Run {
    std::shared_ptr<Texture> texture;
    std::vector<UIVertex> vertices;  // three per triangle
  };

  // Empties the helper; the runs' buffers are kept for the next graphic, so a helper
  // used frame after frame stops allocating.
  void Clear();
  // Later triangles use this texture.
  void SetTexture(const std::shared_ptr<Texture>& texture);
  void AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c);
  // Corners in the order lower left, upper left, upper right, lower right.
  void AddQuad(const UIVertex v[4]);
  // An axis-aligned quad.
  void AddRect(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, const Color& color);

  const std::vector<Run>& runs() const { return runs_; }
  size_t vertexCount() const;

 private:
  Run& Current();
  std::vector<Run> runs_;
  std::vector<std::vector<UIVertex>> spare_;  // emptied buffers of earlier runs
  std::shared_ptr<Texture> texture_;
};

}  // namespace zelv
