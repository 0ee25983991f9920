/*
 * Stores a mesh's arrays and keeps its bounds and version in step with them. Each setter replaces
 * a whole array and raises the version, which tells the device to upload again. Positions have to
 * be set before triangles, because the indices are checked against the vertices present at that
 * moment.
 */
#include "engine/render/Mesh.h"

#include <string>

#include "engine/platform/Debug.h"

namespace zelv {

void Mesh::SetVertices(std::vector<Vector3> v) {
  vertices_ = std::move(v);
  RecalculateBounds();
  ++version_;
}

void Mesh::SetNormals(std::vector<Vector3> n) {
  normals_ = std::move(n);
  ++version_;
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
  uv_ = std::move(uv);
  ++version_;
}

void Mesh::SetColors(std::vector<Color32> c) {
  colors_ = std::move(c);
  ++version_;
}

bool Mesh::SetTriangles(std::vector<uint32_t> indices) {
  if (indices.size() % 3 != 0) {
    Debug::LogError("Mesh '" + name + "': the number of triangle indices (" + std::to_string(indices.size()) +
                    ") is not a multiple of 3.");
    return false;
  }
  // All indices are checked before anything is stored, so a refused list leaves the old triangles
  // and the version as they were. With 4 vertices the highest index taken is 3.
  for (uint32_t i : indices) {
    if (i >= vertices_.size()) {
      Debug::LogError("Mesh '" + name + "': triangle index " + std::to_string(i) + " is out of bounds (" +
                      std::to_string(vertices_.size()) + " vertices).");
      return false;
    }
  }
  triangles_ = std::move(indices);
  ++version_;
  return true;
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  triangles_.clear();
  bounds_ = Bounds();
  ++version_;
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size(), Vector3(0));
  for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
    // Clockwise front faces: (b - a) x (c - a) points out of the front side in a
    // left-handed world.
    Vector3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    // The cross product is not normalised yet: its length is twice the triangle's area, so a face
    // of area 3 pulls a shared vertex three times as hard as one of area 1.
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (Vector3& v : n) v = Vec3::Normalized(v);
  normals_ = std::move(n);
  ++version_;
}

void Mesh::RecalculateBounds() {
  // Without vertices there is no first point to start the minimum and maximum from.
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  Vector3 mn = vertices_[0], mx = vertices_[0];
  for (const Vector3& v : vertices_) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  bounds_.SetMinMax(mn, mx);
}

}  // namespace zelv
