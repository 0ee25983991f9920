#pragma once
// Triangle geometry: positions, normals, texture coordinates, colours and indices,
// with its bounds. Shared by any number of mesh renderers; the renderer uploads it to
// the device again whenever it changes. Front faces wind clockwise seen from outside.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Bounds.h"
#include "engine/render/Texture.h"

namespace zelv {

class Mesh : public Object {
 public:
  Mesh() = default;
  explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

  std::string name;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Color32>& colors() const { return colors_; }
  const std::vector<uint32_t>& triangles() const { return triangles_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }

  // Setting the positions recomputes the bounds. Normals, coordinates and colours
  // whose count differs from the vertex count are ignored when drawing (defaults:
  // up, (0, 0), white).
  void SetVertices(std::vector<Vector3> v);
  void SetNormals(std::vector<Vector3> n);
  void SetUVs(std::vector<Vector2> uv);
  void SetColors(std::vector<Color32> c);
  // Refused (logged, nothing changed) when the count is not a multiple of three or
  // an index points past the vertices; returns whether the indices were taken.
  bool SetTriangles(std::vector<uint32_t> indices);
  void Clear();

  // Smooth normals from the triangles (area weighted); vertices that are not shared
  // between faces keep their faces' flat normals.
  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }

  // Grows on every change; the device compares it with what it uploaded.
  uint64_t version() const { return version_; }
  // Renderer-side buffers; opaque to everything else.
  std::shared_ptr<void> deviceData;

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Color32> colors_;
  std::vector<uint32_t> triangles_;
  Bounds bounds_;
  uint64_t version_ = 1;
};

}  // namespace zelv
