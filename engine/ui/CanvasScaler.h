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

  // Constant pixel size: the scale itself. Match 0 follows the width, 1 the height.
  // Constant physical size uses the fallback DPI when the screen reports none.
  // Floors of the scale with screen size, for small and dense screens: the layout's
  // smallest text (`smallestFontSize`, reference units) never lands below
  // `minFontPixels` screen pixels, and, where the platform reports the screen's
  // density, its smallest control (`smallestTarget`, reference units) never below
  // `minTargetMillimetres` on the glass. 0 leaves a floor out. A raised scale leaves
  // fewer reference units on the screen, so such a layout is anchored to the edges.
  ScaleMode uiScaleMode() const { return uiScaleMode_; }
  float scaleFactor() const { return scaleFactor_; }
  const Vector2& referenceResolution() const { return referenceResolution_; }
  ScreenMatchMode screenMatchMode() const { return screenMatchMode_; }
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }
  float fallbackScreenDPI() const { return fallbackScreenDPI_; }
  float defaultSpriteDPI() const { return defaultSpriteDPI_; }
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  float smallestFontSize() const { return smallestFontSize_; }
  float minFontPixels() const { return minFontPixels_; }
  float smallestTarget() const { return smallestTarget_; }
  float minTargetMillimetres() const { return minTargetMillimetres_; }
  // A change rescales and lays out the canvases in the next frame; the same value
  // again changes nothing.
  void SetUiScaleMode(ScaleMode v);
  void SetScaleFactor(float v);
  void SetReferenceResolution(const Vector2& v);
  void SetScreenMatchMode(ScreenMatchMode v);
  void SetMatchWidthOrHeight(float v);
  void SetFallbackScreenDPI(float v);
  void SetDefaultSpriteDPI(float v);
  void SetReferencePixelsPerUnit(float v);
  void SetSmallestFontSize(float v);
  void SetMinFontPixels(float v);
  void SetSmallestTarget(float v);
  void SetMinTargetMillimetres(float v);

  // The canvas scale factor for a screen of this size in pixels.
  float ComputeScaleFactor(int screenWidth, int screenHeight) const;

 private:
  ScaleMode uiScaleMode_ = ScaleMode::ConstantPixelSize;
  float scaleFactor_ = 1;
  Vector2 referenceResolution_{800, 600};
  ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight_ = 0;
  float fallbackScreenDPI_ = 96;
  float defaultSpriteDPI_ = 96;
  float referencePixelsPerUnit_ = 100;
  float smallestFontSize_ = 0;
  float minFontPixels_ = 12;
  float smallestTarget_ = 0;
  float minTargetMillimetres_ = 9;
};

ZELV_ENUM_NAMES(CanvasScaler::ScaleMode, {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize}, {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}, {"ConstantPhysicalSize", CanvasScaler::ScaleMode::ConstantPhysicalSize}})
ZELV_ENUM_NAMES(CanvasScaler::ScreenMatchMode, {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight}, {"Expand", CanvasScaler::ScreenMatchMode::Expand}, {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}})

}  // namespace zelv
