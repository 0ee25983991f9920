#pragma once
// Conversions between screen pixels and interface rectangles. A null camera means a
// screen-space overlay canvas, whose world coordinates are screen pixels.
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace zelv {

class Camera;
class RectTransform;

class RectTransformUtility {
 public:
  // Where the ray through the screen point meets the rectangle's plane. False when
  // the ray runs parallel to the plane or meets it behind the camera.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                 Vector3& worldPoint);
  // The same point in the rectangle's local coordinates (pivot at the origin).
  static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                 Vector2& localPoint);
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, const Camera* cam);

  // Screen pixels of a world point (for an overlay canvas, the point itself).
  static Vector2 WorldToScreenPoint(const Camera* cam, const Vector3& world);
  // The ray through a screen point: from the camera, or straight into an overlay.
  static void ScreenPointToRay(const Camera* cam, Vector2 screenPoint, Vector3& origin, Vector3& direction);
  // The camera's viewport in screen pixels.
  static Rect PixelRect(const Camera* cam);
  // The bounding box on screen of a rectangle's four corners.
  static Rect ScreenBounds(const RectTransform* rect, const Camera* cam);
};

}  // namespace zelv
