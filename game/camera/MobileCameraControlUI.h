#pragma once
// The screen area that turns and zooms the cameras by touch. A finger held away from
// where it first touched inside the area works like a virtual joystick: its offset,
// divided by `maxDistance` pixels and clamped, is the turning input. Two fingers
// pinching inside the area zoom. The results go to the process-wide
// MobileCameraControl record. While an on-screen control is dragged (the scene's
// DragHandler), touches are ignored.
//
// On a desktop the mouse takes the same paths: a left or right drag starting on the
// free part of the area is a finger, and the wheel zooms. A finger or a drag that
// starts on an interface control (a button, a slider) is not taken as camera input.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/DragHandler.h"

namespace zelv {

template <class T>
class TypeBuilder;

struct Touch;

class MobileCameraControlUI : public Component {
 public:
  ZELV_COMPONENT(MobileCameraControlUI)
  static void Reflect(TypeBuilder<MobileCameraControlUI>& t);
  Ref<DragHandler> dragHandler;
  // Finger offset in screen pixels that gives full input.
  float maxDistance = 100;
  Vector2 startPos{0, 0};
  Vector2 touchPos{0, 0};
  int activeFingerId = -1;
  // Zoom written per pinch frame.
  float zoomStep = 0.05f;
  Vector2 previousFinger1{0, 0};
  Vector2 previousFinger2{0, 0};
  Ref<RectTransform> area;
  // Zoom written per notch of the mouse wheel (a pinch frame writes `zoomStep`).
  float wheelZoomStep = 0.4f;

  // The finger id the mouse takes while a button is held over the area.
  static constexpr int kMouseFingerId = 1 << 20;

  // True when `area` is empty; otherwise whether the screen point lies in the
  // rectangle (a screen-space interface, no camera).
  static bool IsInsideArea(const RectTransform* area, Vector2 position);

  void Start() override;
  void Update() override;

 private:
  void ResetInput();
  void Pinch(Vector2 f1, Vector2 f2);
  void Track(const std::vector<Touch>& touches);
  void WheelZoom(bool mouseOnly);
  bool OverControl(int fingerId) const;
  bool Ignored(const Touch& t);

  bool wheelZoomed_ = false;
  // Fingers (and the mouse) that went down on an interface control.
  std::vector<int> onControls_;
};

}  // namespace zelv
