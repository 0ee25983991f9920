#pragma once
// The OpenGL device's meshes: each Mesh keeps its vertex array and buffers in its
// device data, uploaded again when the mesh changes.
#include <epoxy/gl.h>

#include <cstdint>

#include "engine/render/gl/GLContext.h"

namespace zelv {

class Mesh;

// Vertex attribute locations, the same in every program of the device; a model
// matrix takes four locations from kAttrModel, one per column.
constexpr GLuint kAttrPosition = 0, kAttrNormal = 1, kAttrUv = 2, kAttrColor = 3, kAttrModel = 4;

struct GLMeshData {
  uint64_t generation = 0;
  uint64_t version = 0;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  ~GLMeshData() {
    if (!GLContextOwns(generation)) return;
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
  }
};

class GLMeshCache {
 public:
  // `instanceVbo` is the device's buffer of per-instance model matrices, which every
  // mesh's vertex array reads from.
  void Init(uint64_t context, GLuint instanceVbo);
  // The mesh's vertex array of this context, uploaded if the mesh changed.
  GLMeshData* Data(const Mesh& m);

 private:
  uint64_t context_ = 0;
  GLuint instanceVbo_ = 0;
};

}  // namespace zelv
