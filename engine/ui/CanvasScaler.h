#pragma once
// Scales a root canvas so that a layout made for a reference resolution fits the
// screen: by width, by height or a blend of the two (on a logarithmic scale, so a
// screen twice as wide and half as high is unscaled at a match of 0.5).
#include "engine/core/ReflectionFwd.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zelv {

class CanvasScaler : public Component {
 public:
  ZELV_COMPONENT(CanvasScaler)
  static void Reflect(TypeBuilder<CanvasScaler>& t);
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;  // constant pixel size
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;  // 0: match width, 1: match height
  float fallbackScreenDPI = 96;  // constant physical size when the screen reports none
  float defaultSpriteDPI = 96;
  float referencePixelsPerUnit = 100;
  // Floors of the scale with screen size, for small and dense screens: the layout's
  // smallest text (`smallestFontSize`, reference units) never lands below
  // `minFontPixels` screen pixels, and, where the platform reports the screen's
  // density, its smallest control (`smallestTarget`, reference units) never below
  // `minTargetMillimetres` on the glass. 0 leaves a floor out. A raised scale leaves
  // fewer reference units on the screen, so such a layout is anchored to the edges.
  float smallestFontSize = 0;
  float minFontPixels = 12;
  float smallestTarget = 0;
  float minTargetMillimetres = 9;

  // The canvas scale factor for a screen of this size in pixels.
  float ComputeScaleFactor(int screenWidth, int screenHeight) const;
};

ZELV_ENUM_NAMES(CanvasScaler::ScaleMode, {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize}, {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}, {"ConstantPhysicalSize", CanvasScaler::ScaleMode::ConstantPhysicalSize}})
ZELV_ENUM_NAMES(CanvasScaler::ScreenMatchMode, {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight}, {"Expand", CanvasScaler::ScreenMatchMode::Expand}, {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}})

}  // namespace zelv
