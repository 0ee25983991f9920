/*
 * Turns a screen size into a canvas scale factor under one of three modes. Canvas::UpdateRoot asks
 * ComputeScaleFactor for the value before it sizes the root, and every setter here that changes
 * something marks all canvases so that this happens again.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/platform/Screen.h"
#include "engine/ui/CanvasUpdateRegistry.h"

namespace zelv {

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
  t.Field("uiScaleMode", &CanvasScaler::uiScaleMode_)
      .Field("scaleFactor", &CanvasScaler::scaleFactor_)
      .Field("referenceResolution", &CanvasScaler::referenceResolution_)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode_)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight_)
      .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI_)
      .Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI_)
      .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit_)
      .Field("smallestFontSize", &CanvasScaler::smallestFontSize_)
      .Field("minFontPixels", &CanvasScaler::minFontPixels_)
      .Field("smallestTarget", &CanvasScaler::smallestTarget_)
      .Field("minTargetMillimetres", &CanvasScaler::minTargetMillimetres_);
}

namespace {
template <class M>
void SetScalerField(M& field, const M& value) {
  if (field == value) return;
  field = value;
  CanvasUpdateRegistry::MarkAll();
}
}  // namespace

void CanvasScaler::SetUiScaleMode(ScaleMode v) { SetScalerField(uiScaleMode_, v); }
void CanvasScaler::SetScaleFactor(float v) { SetScalerField(scaleFactor_, v); }
void CanvasScaler::SetReferenceResolution(const Vector2& v) { SetScalerField(referenceResolution_, v); }
void CanvasScaler::SetScreenMatchMode(ScreenMatchMode v) { SetScalerField(screenMatchMode_, v); }
void CanvasScaler::SetMatchWidthOrHeight(float v) { SetScalerField(matchWidthOrHeight_, v); }
void CanvasScaler::SetFallbackScreenDPI(float v) { SetScalerField(fallbackScreenDPI_, v); }
void CanvasScaler::SetDefaultSpriteDPI(float v) { SetScalerField(defaultSpriteDPI_, v); }
void CanvasScaler::SetReferencePixelsPerUnit(float v) { SetScalerField(referencePixelsPerUnit_, v); }
void CanvasScaler::SetSmallestFontSize(float v) { SetScalerField(smallestFontSize_, v); }
void CanvasScaler::SetMinFontPixels(float v) { SetScalerField(minFontPixels_, v); }
void CanvasScaler::SetSmallestTarget(float v) { SetScalerField(smallestTarget_, v); }
void CanvasScaler::SetMinTargetMillimetres(float v) { SetScalerField(minTargetMillimetres_, v); }

float CanvasScaler::ComputeScaleFactor(int w, int h) const {
  float f = 1;
  switch (uiScaleMode_) {
    case ScaleMode::ConstantPixelSize:
      f = scaleFactor_;
      break;
    case ScaleMode::ScaleWithScreenSize: {
      // Leaves the factor at 1 for an empty screen or reference size, which would break the
      // divisions and logarithms below. The minimums further down are skipped as well.
      if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0 || w <= 0 || h <= 0) break;
      float sx = w / referenceResolution_.x, sy = h / referenceResolution_.y;
      switch (screenMatchMode_) {
        case ScreenMatchMode::MatchWidthOrHeight: {
          float m = Mathf::Clamp01(matchWidthOrHeight_);
          // Blending logarithms makes doubling and halving cancel out. A 1600x300 screen against
          // an 800x600 reference gives ratios 2 and 0.5; at match 0.5 the result is 1, where a
          // plain average would give 1.25.
          f = std::pow(2.0f, Mathf::LerpUnclamped(std::log2(sx), std::log2(sy), m));
          break;
        }
        case ScreenMatchMode::Expand:
          // The smaller ratio keeps the whole reference area on screen: with ratios 2 and 0.5 the
          // canvas becomes 3200x600 units.
          f = std::min(sx, sy);
          break;
        case ScreenMatchMode::Shrink:
          // The larger ratio keeps the canvas within the reference size: the same screen gives
          // 800x150 units.
          f = std::max(sx, sy);
          break;
      }
      // Raises the factor until the smallest font reaches its minimum pixels: size 10 with a
      // minimum of 12 needs at least 1.2. This overrides the match mode, so the canvas may end up
      // smaller than the reference.
      if (smallestFontSize_ > 0 && minFontPixels_ > 0) f = std::max(f, minFontPixels_ / smallestFontSize_);
      if (smallestTarget_ > 0 && minTargetMillimetres_ > 0 && Screen::dpiReported()) {
        // Millimetres become pixels through inches: 9 mm at 160 dpi is about 56.7 pixels, so a 40
        // unit target needs a factor of about 1.42. It applies only with a reported dpi, since a
        // guessed one says nothing about real size.
        f = std::max(f, minTargetMillimetres_ / 25.4f * Screen::dpi() / smallestTarget_);
      }
      break;
    }
    case ScaleMode::ConstantPhysicalSize: {
      float dpi = Screen::dpiReported() ? Screen::dpi() : fallbackScreenDPI_;
      f = defaultSpriteDPI_ > 0 ? dpi / defaultSpriteDPI_ : 1.0f;
      break;
    }
  }
  // Catches zero, negative, infinite and NaN results of any mode, so callers can divide by the
  // factor.
  return f > 0 && std::isfinite(f) ? f : 1.0f;
}

}  // namespace zelv
