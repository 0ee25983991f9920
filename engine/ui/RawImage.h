#pragma once
// A texture drawn in its rectangle as it is (a repaint preview, a camera's render
// texture), showing the part of it given by a rectangle of texture coordinates.
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace zelv {

template <class T>
class TypeBuilder;

class RawImage : public Graphic {
 public:
  ZELV_COMPONENT(RawImage)
  static void Reflect(TypeBuilder<RawImage>& t);
  std::shared_ptr<Texture> texture;
  Rect uvRect{0, 0, 1, 1};

  std::shared_ptr<Texture> mainTexture() const override { return texture; }
  void SetNativeSize() override;

 protected:
  void OnPopulateMesh(VertexHelper& vh, const MeshContext& ctx) override;
};

}  // namespace zelv
