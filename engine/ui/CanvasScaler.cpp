#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/platform/Screen.h"

namespace zelv {

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
  t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI)
      .Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI)
      .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit)
      .Field("smallestFontSize", &CanvasScaler::smallestFontSize)
      .Field("minFontPixels", &CanvasScaler::minFontPixels)
      .Field("smallestTarget", &CanvasScaler::smallestTarget)
      .Field("minTargetMillimetres", &CanvasScaler::minTargetMillimetres);
}

float CanvasScaler::ComputeScaleFactor(int w, int h) const {
  float f = 1;
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
      f = scaleFactor;
      break;
    case ScaleMode::ScaleWithScreenSize: {
      if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) break;
      float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
      switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
          float m = Mathf::Clamp01(matchWidthOrHeight);
          f = std::pow(2.0f, Mathf::LerpUnclamped(std::log2(sx), std::log2(sy), m));
          break;
        }
        case ScreenMatchMode::Expand:
          f = std::min(sx, sy);
          break;
        case ScreenMatchMode::Shrink:
          f = std::max(sx, sy);
          break;
      }
      if (smallestFontSize > 0 && minFontPixels > 0) f = std::max(f, minFontPixels / smallestFontSize);
      if (smallestTarget > 0 && minTargetMillimetres > 0 && Screen::dpiReported()) {
        f = std::max(f, minTargetMillimetres / 25.4f * Screen::dpi() / smallestTarget);
      }
      break;
    }
    case ScaleMode::ConstantPhysicalSize: {
      float dpi = Screen::dpiReported() ? Screen::dpi() : fallbackScreenDPI;
      f = defaultSpriteDPI > 0 ? dpi / defaultSpriteDPI : 1.0f;
      break;
    }
  }
  return f > 0 && std::isfinite(f) ? f : 1.0f;
}

}  // namespace zelv
