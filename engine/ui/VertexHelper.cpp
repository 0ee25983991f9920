/*
 * Collects triangles into runs, starting a new one when the texture differs from the last run's.
 * SetTexture only stores the choice; the Add methods reach their run through Current, so a texture
 * set without triangles leaves no empty run. Clear recycles the vertex buffers through spare_.
 */
#include "engine/ui/VertexHelper.h"

#include "engine/render/Texture.h"

namespace zelv {

void VertexHelper::SetTexture(const std::shared_ptr<Texture>& texture) { texture_ = texture; }

void VertexHelper::Clear() {
  for (Run& r : runs_) {
    r.vertices.clear();
    spare_.push_back(std::move(r.vertices));
  }
  runs_.clear();
  texture_.reset();
}

VertexHelper::Run& VertexHelper::Current() {
  // Only the last run is compared, which keeps the drawing order: textures A, B, A give three
  // runs.
  if (runs_.empty() || runs_.back().texture != texture_) {
    runs_.push_back(Run{texture_, {}});
    if (!spare_.empty()) {
      runs_.back().vertices = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  return runs_.back();
}

void VertexHelper::AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c) {
  Run& r = Current();
  r.vertices.push_back(a);
  r.vertices.push_back(b);
  r.vertices.push_back(c);
}

void VertexHelper::AddQuad(const UIVertex v[4]) {
  Run& r = Current();
  // Two triangles share the diagonal from corner 0 to corner 2, so a quad adds six vertices.
  r.vertices.insert(r.vertices.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

void VertexHelper::AddRect(Vector2 mn, Vector2 mx, Vector2 uvMin, Vector2 uvMax, const Color& color) {
  UIVertex v[4];
  v[0] = {{mn.x, mn.y, 0}, color, {uvMin.x, uvMin.y}};
  v[1] = {{mn.x, mx.y, 0}, color, {uvMin.x, uvMax.y}};
  v[2] = {{mx.x, mx.y, 0}, color, {uvMax.x, uvMax.y}};
  v[3] = {{mx.x, mn.y, 0}, color, {uvMax.x, uvMin.y}};
  AddQuad(v);
}

size_t VertexHelper::vertexCount() const {
  size_t n = 0;
  for (auto& r : runs_) n += r.vertices.size();
  return n;
}

}  // namespace zelv
