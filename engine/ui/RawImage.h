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
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> t);
  const Rect& uvRect() const { return uvRect_; }
  void SetUVRect(const Rect& r);

  std::shared_ptr<Texture> mainTexture() const override { return texture_; }
  void SetNativeSize() override;

 protected:
  void OnPopulateMesh(VertexHelper& vh, const MeshContext& ctx) override;

 private:
  std::shared_ptr<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace zelv
