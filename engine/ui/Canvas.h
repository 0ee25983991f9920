#pragma once
// The root of an interface: the graphics below it are drawn on top of the 3D scene
// in hierarchy order. An overlay canvas covers the screen (its world coordinates are
// screen pixels); a camera canvas sits in front of its camera; a world canvas is
// placed by its transform and projected by its camera. Canvases are drawn in order
// of sort order; a nested canvas with overrideSorting starts an order of its own
// (used by dropdown lists, which must cover everything).
#include "engine/core/ReflectionFwd.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace zelv {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
ZELV_ENUM_NAMES(RenderMode, {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay}, {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera}, {"WorldSpace", RenderMode::WorldSpace}})

class Canvas : public Component {
 public:
  ZELV_COMPONENT(Canvas)
  static void Reflect(TypeBuilder<Canvas>& t);

  RenderMode renderMode() const { return renderMode_; }
  Camera* worldCamera() const { return worldCamera_.get(); }
  // Camera canvases: distance in front of the camera.
  float planeDistance() const { return planeDistance_; }
  int sortingOrder() const { return sortingOrder_; }
  // Nested canvases only.
  bool overrideSorting() const { return overrideSorting_; }
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  // A change shows in the next frame (the same value again changes nothing): placing
  // and projection lay every canvas out again, the sort order and its override gather
  // the drawing order again, the pixels per unit make the images below again.
  void SetRenderMode(RenderMode v);
  void SetWorldCamera(Camera* v);
  void SetPlaneDistance(float v);
  void SetSortingOrder(int v);
  void SetOverrideSorting(bool v);
  void SetReferencePixelsPerUnit(float v);

  // Canvas units per screen pixel inverse: 2 means one unit covers two pixels.
  // Set by a CanvasScaler on the same object, or by hand on a root canvas.
  float scaleFactor() const;
  void SetScaleFactor(float f);

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // A root canvas or a nested one that orders itself.
  bool isSortingRoot() const;
  // The camera that converts pointer positions for this canvas: none for overlays
  // (and for camera canvases without a camera, which then behave as overlays).
  Camera* eventCamera() const;
  RectTransform* rectTransform() const;

  // Brings layout, positions and scaling of every canvas up to date now.
  static void ForceUpdateCanvases();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CanvasUpdateRegistry;
  // Scale factor (from a CanvasScaler) and rectangle of a root canvas for a screen size.
  void UpdateRoot(int screenWidth, int screenHeight);
  void DriveRootRect(int screenWidth, int screenHeight);
  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera_;
  float planeDistance_ = 100;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float referencePixelsPerUnit_ = 100;
  float scaleFactor_ = 1;
  // Something below asked this root to be laid out again.
  bool layoutWanted_ = true;
  // The scale factor the root was last laid out with.
  float laidOutScale_ = 0;
};

}  // namespace zelv
