#pragma once
// Base of everything drawn on a canvas: a colour, whether pointer hits stop at it,
// and the triangles it draws inside its rectangle. Controls tint their graphic
// (hover, press, disabled) through a cross-fade kept apart from `color`, so code
// that sets the colour of a bar or an icon is never overwritten by a tint.
//
// A graphic keeps the screen triangles it was last drawn with and makes them again
// only after a change: a setter that changes what it shows, a move or resize of its
// rectangle (or of one above it), a running fade. Setting the value it already has
// changes nothing. A graphic that draws outside state calls SetVerticesDirty when
// that state changes.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/OverlayBatch.h"
#include "engine/ui/Rect.h"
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

class Graphic : public Component, private TransformWatcher {
 public:
  ZELV_COMPONENT(Graphic)
  static void Reflect(TypeBuilder<Graphic>& t);
  bool raycastTarget = true;

  const Color& color() const { return color_; }
  void SetColor(const Color& c);

  // The triangles are made again before the next frame is drawn.
  void SetVerticesDirty();
  // Also lays out the canvas again when a layout reads this graphic's size (a layout
  // group on its parent, a size fitter on its own object).
  void SetLayoutDirty();
  // Whether the triangles wait to be made again.
  bool verticesDirty() const { return dirty_; }

  void OnEnable() override;
  void OnDisable() override;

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
  // Whether the triangles may change with no call at all (a fade under way, a blinking
  // caret): they are made again every frame while this holds.
  virtual bool ChangesByItself() const;

 private:
  friend class CanvasUpdateRegistry;
  friend class CanvasDrawer;
  void OnWatchedTransformChanged() override;
  // What the canvas drawer made of this graphic last time, in screen pixels with the
  // group alpha applied, and what it was made from.
  struct DrawnRun {
    std::shared_ptr<Texture> texture;
    std::vector<OverlayVertex> vertices;
  };
  struct Drawn {
    std::vector<DrawnRun> runs;  // buffers kept; `used` of them hold this frame's
    size_t used = 0;
    bool visible = false;
    bool clipped = false;
    Rect clip;
    float alpha = -1;
    float scale = 0;
    int screenWidth = 0, screenHeight = 0;
    const Texture* white = nullptr;
    bool live = false;  // made while it changed by itself: made once more after that
  };
  Drawn drawn_;
  bool dirty_ = true;
  Color color_ = Color::white();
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
