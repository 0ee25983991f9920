/*
 * Gives a mesh's box in world space, worked out anew when the mesh, its version or the transform's
 * change stamp differs from what the cache last saw.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace zelv {

Bounds MeshRenderer::bounds() const {
  Transform* t = transform();
  // Without a mesh the box is a point at the object's position, and the cache stays as it was.
  if (!mesh) return Bounds(t->position(), Vector3(0));
  if (cachedMesh_ != mesh.get() || cachedMeshVersion_ != mesh->version() || cachedStamp_ != t->changeStamp()) {
    cachedBounds_ = mesh->bounds().Transformed(t->localToWorldMatrix());
    cachedMesh_ = mesh.get();
    cachedMeshVersion_ = mesh->version();
    cachedStamp_ = t->changeStamp();
  }
  return cachedBounds_;
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Base<Renderer>().Field("mesh", &MeshRenderer::mesh);
}

}  // namespace zelv
