#pragma once
// A sprite (or a plain colour when it has none) drawn in its rectangle: stretched,
// nine-slice scaled by the sprite's borders, tiled, or partly filled (a progress
// bar, a dial).
#include "engine/core/ReflectionFwd.h"
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/Sprite.h"

namespace zelv {

class Image : public Graphic, public ILayoutElement {
 public:
  ZELV_COMPONENT(Image)
  static void Reflect(TypeBuilder<Image>& t);
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // Fill origins: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 90
  // 0 lower left, 1 upper left, 2 upper right, 3 lower right; radial 180 and 360
  // 0 bottom, 1 left (180) or right (360), 2 top, 3 right (180) or left (360).

  // Each setter that changes the look makes the image's triangles again; a new sprite
  // also lays out again where a layout reads the image's size.
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> s);
  Type type() const { return type_; }
  void SetType(Type v);
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v);
  bool fillCenter() const { return fillCenter_; }
  void SetFillCenter(bool v);
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod v);
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int v);
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v);
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool v);
  float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
  void SetPixelsPerUnitMultiplier(float v);
  // Pointer hits on pixels less opaque than this do not count (0: every hit counts).
  float alphaHitTestMinimumThreshold = 0;

  std::shared_ptr<Texture> mainTexture() const override;
  bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const override;
  void SetNativeSize() override;
  // Canvas units of the sprite at its own density.
  Vector2 nativeSize() const;

  float minWidth() const override { return 0; }
  float preferredWidth() const override { return sprite_ ? nativeSize().x : 0; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override { return sprite_ ? nativeSize().y : 0; }

 protected:
  void OnPopulateMesh(VertexHelper& vh, const MeshContext& ctx) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Simple;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  float fillAmount_ = 1;
  bool fillClockwise_ = true;
  float pixelsPerUnitMultiplier_ = 1;
  template <class M>
  void SetLook(M& field, M value, bool sizeToo);
  float PixelsPerUnit() const;
  Rect DrawingRect() const;
  void AddSimple(VertexHelper& vh, const Color& c) const;
  void AddSliced(VertexHelper& vh, const Color& c) const;
  void AddTiled(VertexHelper& vh, const Color& c) const;
  void AddFilled(VertexHelper& vh, const Color& c) const;
};

ZELV_ENUM_NAMES(Image::Type, {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Tiled", Image::Type::Tiled}, {"Filled", Image::Type::Filled}})
ZELV_ENUM_NAMES(Image::FillMethod, {{"Horizontal", Image::FillMethod::Horizontal}, {"Vertical", Image::FillMethod::Vertical}, {"Radial90", Image::FillMethod::Radial90}, {"Radial180", Image::FillMethod::Radial180}, {"Radial360", Image::FillMethod::Radial360}})

}  // namespace zelv
