/*
 * Keeps each mesh's vertex array and buffers in the mesh's own deviceData, and fills them again
 * when the mesh version or the context id changes. Init must run before Data, which stamps new
 * entries with that context and ties their instance attributes to that instance buffer.
 */
#include "engine/render/gl/GLMeshCache.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"

namespace zelv {

namespace {

struct MeshVertex {
  float position[3];
  float normal[3];
  float uv[2];
  uint8_t color[4];
};
// Eight floats and four bytes, without padding; the stride and offsets given to GL below rely on
// this layout.
static_assert(sizeof(MeshVertex) == 36);

}  // namespace

void GLMeshCache::Init(uint64_t context, GLuint instanceVbo) {
  context_ = context;
  instanceVbo_ = instanceVbo;
}

GLMeshData* GLMeshCache::Data(const Mesh& m) {
  auto* d = static_cast<GLMeshData*>(m.deviceData.get());
  // Names made in another context mean nothing in this one, so a mismatch starts from an empty
  // entry. The mesh is const to callers, but its deviceData is replaced here as a cache.
  if (!d || d->generation != context_) {
    auto fresh = std::make_shared<GLMeshData>();
    fresh->generation = context_;
    const_cast<Mesh&>(m).deviceData = fresh;
    d = fresh.get();
  }
  // An unchanged mesh leaves here without touching GL; a changed one keeps its names and has its
  // buffers filled again.
  if (d->vao && d->version == m.version()) return d;
  if (!d->vao) {
    glGenVertexArrays(1, &d->vao);
    glGenBuffers(1, &d->vbo);
    glGenBuffers(1, &d->ibo);
  }
  const size_t n = m.vertices().size();
  // An attribute is used only when it has exactly one entry per vertex; otherwise every vertex
  // gets the default: normal (0, 1, 0), uv zero or opaque white.
  const bool hasN = m.normals().size() == n, hasUv = m.uv().size() == n, hasC = m.colors().size() == n;
  std::vector<MeshVertex> verts(n);
  for (size_t i = 0; i < n; ++i) {
    MeshVertex& v = verts[i];
    const Vector3& p = m.vertices()[i];
    v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
    Vector3 nn = hasN ? m.normals()[i] : Vector3(0, 1, 0);
    v.normal[0] = nn.x, v.normal[1] = nn.y, v.normal[2] = nn.z;
    Vector2 uv = hasUv ? m.uv()[i] : Vector2(0);
    v.uv[0] = uv.x, v.uv[1] = uv.y;
    Color32 c = hasC ? m.colors()[i] : Color32{255, 255, 255, 255};
    v.color[0] = c.r, v.color[1] = c.g, v.color[2] = c.b, v.color[3] = c.a;
  }
  // Bound before the rest because the vertex array records the index buffer binding and the
  // attribute setup that follow.
  glBindVertexArray(d->vao);
  glBindBuffer(GL_ARRAY_BUFFER, d->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d->ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.triangles().size() * sizeof(uint32_t)),
               m.triangles().data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(kAttrPosition);
  glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(kAttrNormal);
  glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(kAttrUv);
  glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(kAttrColor);
  glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  // Per-instance model matrix, four columns; the offset is set before each draw.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // A matrix attribute fills four consecutive locations, one per column. The pointer calls capture
  // the instance buffer bound just above, and divisor 1 moves to the next matrix once per instance
  // instead of per vertex.
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(kAttrModel + c);
    glVertexAttribPointer(kAttrModel + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4), reinterpret_cast<void*>(sizeof(Vector4) * c));
    glVertexAttribDivisor(kAttrModel + c, 1);
  }
  // Unbound so that a later index buffer binding elsewhere does not alter this mesh's vertex
  // array.
  glBindVertexArray(0);
  d->indexCount = static_cast<GLsizei>(m.triangles().size());
  d->version = m.version();
  return d;
}

}  // namespace zelv
