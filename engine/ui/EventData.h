#pragma once
// What the event system tells a handler: the pointer (mouse button or finger), where
// it is and was pressed, what it presses and drags, and the hit under it.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"

namespace zelv {

class EventSystem;

class BaseEventData {
 public:
  virtual ~BaseEventData() = default;
  // Marks the event as handled.
  void Use() { used = true; }
  bool used = false;
};

struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  Ref<Camera> camera;  // the event camera of the hit's canvas (none for overlays)
  int depth = 0;
  int sortingOrder = 0;
  Vector3 worldPosition{0, 0, 0};
  Vector2 screenPosition{0, 0};
  bool isValid() const { return gameObject.get() != nullptr; }
};

class PointerEventData : public BaseEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };

  int pointerId = -1;  // -1, -2, -3: mouse buttons; a finger's id for touches
  InputButton button = InputButton::Left;
  Vector2 position{0, 0};       // pixels, origin bottom left
  Vector2 delta{0, 0};          // movement since the last frame
  Vector2 pressPosition{0, 0};
  Vector2 scrollDelta{0, 0};
  float clickTime = 0;
  int clickCount = 0;
  bool eligibleForClick = false;
  bool useDragThreshold = true;
  bool dragging = false;

  Ref<GameObject> pointerEnter;    // the object under the pointer that got the enter
  Ref<GameObject> pointerPress;    // the object that got the press (and will get the click)
  Ref<GameObject> rawPointerPress; // the object hit at the press
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;     // the object receiving drag events
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<GameObject>> hovered;

  Camera* enterEventCamera() const { return pointerCurrentRaycast.camera.get(); }
  Camera* pressEventCamera() const { return pointerPressRaycast.camera.get(); }
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
  bool IsScrolling() const { return scrollDelta.x != 0 || scrollDelta.y != 0; }
};

}  // namespace zelv
