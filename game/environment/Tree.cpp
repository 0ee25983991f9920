#include "game/environment/Tree.h"

#include "engine/core/Reflection.h"
#include "engine/render/Texture.h"

namespace zelv {

void Tree::Reflect(TypeBuilder<Tree>& t) { t.Field("mesh", &Tree::mesh); }

void Tree::SetTexture(const std::shared_ptr<Texture>& texture) {
  mesh = GetComponent<MeshRenderer>();
  // Its own copy of the material: the shared one belongs to every map that uses it.
  if (mesh) mesh->material()->SetTexture("_MainTex", texture);
}

}  // namespace zelv
