#pragma once
// Draws a shared mesh with the object's transform and the renderer's material.
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace zelv {

class MeshRenderer : public Renderer {
 public:
  ZELV_COMPONENT(MeshRenderer)
  std::shared_ptr<Mesh> mesh;

  static void Reflect(TypeBuilder<MeshRenderer>& t);

  Bounds bounds() const override;
  RendererKind kind() const override { return RendererKind::Mesh; }

 private:
  mutable const Mesh* cachedMesh_ = nullptr;
  mutable uint64_t cachedMeshVersion_ = 0;
  mutable uint64_t cachedStamp_ = 0;
  mutable Bounds cachedBounds_;
};

}  // namespace zelv
