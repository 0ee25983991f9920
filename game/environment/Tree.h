#pragma once
// A tree whose picture the map can change (its winter texture).
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Texture;

class Tree : public Component {
 public:
  ZELV_COMPONENT(Tree)
  static void Reflect(TypeBuilder<Tree>& t);
  Ref<MeshRenderer> mesh;

  // The tree's own material gets `texture` as its main texture.
  void SetTexture(const std::shared_ptr<Texture>& texture);
};

}  // namespace zelv
