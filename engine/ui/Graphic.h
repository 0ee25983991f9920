#pragma once
// Base of everything drawn on a canvas: a colour, whether pointer hits stop at it,
// and the triangles it draws inside its rectangle. Controls tint their graphic
// (hover, press, disabled) through a cross-fade kept apart from `color`, so code
// that sets the colour of a bar or an icon is never overwritten by a tint.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/VertexHelper.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Camera;
class Canvas;
class RectTransform;
class Texture;

// Facts a graphic needs to build its triangles.
struct MeshContext {
  float scaleFactor = 1;  // screen pixels per canvas unit
};

class Graphic : public Component {
 public:
  ZELV_COMPONENT(Graphic)
  static void Reflect(TypeBuilder<Graphic>& t);
  Color color = Color::white();
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // The nearest enabled canvas on or above this object.
  Canvas* canvas() const;
  virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }

  // Fills `vh` with this graphic's triangles (local coordinates, final colours).
  void PopulateMesh(VertexHelper& vh, const MeshContext& ctx);
  // Whether a pointer hit inside the rectangle counts (an image with an alpha
  // threshold refuses transparent pixels).
  virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const { return true; }

  // Tints towards a colour over `duration` seconds (0: at once).
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  // The current tint: the cross-faded colour times the cross-faded alpha.
  Color tint() const;
  // `color` times the tint.
  Color drawColor() const;

  // Resizes the rectangle to the graphic's natural size (an image's sprite).
  virtual void SetNativeSize() {}
  bool IsActive() const { return isActiveAndEnabled(); }
  // Place in the drawing order of the last canvas update; -1 when not drawn.
  int depth() const { return depth_; }

 protected:
  virtual void OnPopulateMesh(VertexHelper& vh, const MeshContext& ctx);

 private:
  friend class CanvasUpdateRegistry;
  struct Fade {
    Vector4 from{1, 1, 1, 1}, to{1, 1, 1, 1};
    double start = 0;
    float duration = 0;
    bool unscaled = true;
    Vector4 Value() const;
  };
  Fade colorFade_;
  Fade alphaFade_;
  int depth_ = -1;
};

Color operator*(const Color& a, const Color& b);

}  // namespace zelv
