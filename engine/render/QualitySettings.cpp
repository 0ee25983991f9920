/*
 * Holds the table of quality levels and the settings in force, which live in a service of the
 * world reached through S(). Choosing a level copies its row into the state, and the single
 * setters then change that copy, never the table. A later SetQualityLevel therefore discards such
 * individual changes, so call it first and adjust afterwards. Setters for numbers bring their
 * input into range, so getters can return the stored value directly.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

namespace zelv {

namespace {
QualitySettingsState& S() { return World::Get().Service<QualitySettingsState>(); }
// An index into levels(): 3 is "High".
constexpr int kDefaultLevel = 3;
}  // namespace

const std::vector<QualityLevel>& QualitySettings::levels() {
  using SQ = ShadowQuality;
  using SR = ShadowResolution;
  // Anisotropic filtering is most of a software renderer's frame where the ground fills
  // the screen (grass, ballast and road at a grazing angle): up to High it is off, and
  // the levels that only a real graphics processor runs at sixty frames a second force
  // it on. Soft shadows there are four filtered taps; up to High one, which is a tenth
  // of a software renderer's frame less and an edge one texel wide instead of three.
  static const std::vector<QualityLevel> table = [] {
    // The position of a row is its level number, so inserting or reordering rows changes what
    // kDefaultLevel and callers' indices select.
    std::vector<QualityLevel> t = {
        {"Very Low", 0, 0, 3, SQ::Disable, SR::Low, 0, 20, 1, 1},
        {"Low", 0, 0, 2, SQ::HardOnly, SR::Low, 0, 40, 1, 1},
        {"Medium", 0, 0, 1, SQ::All, SR::Medium, 0, 60, 1, 1},
        {"High", 0, 0, 0, SQ::All, SR::Medium, 0, 90, 1, 1},
        {"Very High", 1, 0, 0, SQ::All, SR::High, 4, 130, 4, 1},
        {"Ultra", 1, 0, 0, SQ::All, SR::VeryHigh, 16, 180, 4, 1},
    };
    for (QualityLevel& l : t) {
      // Derived from the row's own number so that the two cannot disagree: 0 disables filtering, 4
      // and 16 force it on.
      l.anisotropicFiltering = l.anisoLevel > 0 ? AnisotropicFiltering::ForceEnable : AnisotropicFiltering::Disable;
    }
    return t;
  }();
  return table;
}

namespace {
// Expects an index within the table; SetQualityLevel clamps before calling.
void ApplyLevel(QualitySettingsState& s, int index) {
  s.level = index;
  s.current = QualitySettings::levels()[static_cast<size_t>(index)];
  // Level 0 becomes a minimum of 1. Very High gives the range 4 to 16, Ultra 16 to 16. Limits set
  // by SetGlobalAnisotropicFilteringLimits are overwritten here.
  s.anisoMin = std::max(1, s.current.anisoLevel);
  s.anisoMax = 16;
}
}  // namespace

// Works on *this and not through S(), which would look up the service while it is still being
// constructed.
QualitySettingsState::QualitySettingsState() { ApplyLevel(*this, kDefaultLevel); }

int QualitySettings::DefaultLevel() { return kDefaultLevel; }

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (const QualityLevel& l : levels()) out.push_back(l.name);
  return out;
}

int QualitySettings::GetQualityLevel() { return S().level; }

void QualitySettings::SetQualityLevel(int index, bool) {
  // Out-of-range indices land on the nearest level: -1 gives 0, and 9 gives 5.
  index = std::clamp(index, 0, static_cast<int>(levels().size()) - 1);
  ApplyLevel(S(), index);
}

ShadowQuality QualitySettings::shadows() { return S().current.shadows; }
void QualitySettings::SetShadows(ShadowQuality q) { S().current.shadows = q; }
ShadowResolution QualitySettings::shadowResolution() { return S().current.shadowResolution; }
void QualitySettings::SetShadowResolution(ShadowResolution r) { S().current.shadowResolution = r; }

// Side length in texels; each resolution doubles the one before, so it takes four times the
// texels.
int QualitySettings::shadowMapSize() {
  switch (S().current.shadowResolution) {
    case ShadowResolution::Low: return 512;
    case ShadowResolution::Medium: return 1024;
    case ShadowResolution::High: return 2048;
    case ShadowResolution::VeryHigh: return 4096;
  }
  // Reached only by a value outside the enumerators; it then counts as Medium.
  return 1024;
}

float QualitySettings::shadowDistance() { return S().current.shadowDistance; }
void QualitySettings::SetShadowDistance(float m) { S().current.shadowDistance = std::max(0.0f, m); }
int QualitySettings::softShadowTaps() { return S().current.softShadowTaps; }
// Only 1 or 4 is ever stored by this setter: 2 becomes 1, and 3 becomes 4.
void QualitySettings::SetSoftShadowTaps(int taps) { S().current.softShadowTaps = taps >= 3 ? 4 : 1; }

int QualitySettings::antiAliasing() { return S().current.antiAliasing; }
void QualitySettings::SetAntiAliasing(int samples) {
  // Rounds down to a supported count: 6 gives 4, and 1 gives 0.
  int s = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
  S().current.antiAliasing = s;
}

int QualitySettings::globalTextureMipmapLimit() { return S().current.globalTextureMipmapLimit; }
void QualitySettings::SetGlobalTextureMipmapLimit(int h) { S().current.globalTextureMipmapLimit = std::clamp(h, 0, 3); }

AnisotropicFiltering QualitySettings::anisotropicFiltering() { return S().current.anisotropicFiltering; }
void QualitySettings::SetAnisotropicFiltering(AnisotropicFiltering a) { S().current.anisotropicFiltering = a; }

void QualitySettings::SetGlobalAnisotropicFilteringLimits(int minLevel, int maxLevel) {
  // -1 keeps the engine's defaults, as the usual API has it.
  int lo = minLevel < 0 ? 1 : std::clamp(minLevel, 1, 16);
  int hi = maxLevel < 0 ? 16 : std::clamp(maxLevel, 1, 16);
  // Limits given in the wrong order are swapped, so (8, 4) gives 4 to 8. std::clamp in
  // EffectiveAnisoLevel needs the minimum not to exceed the maximum.
  S().anisoMin = std::min(lo, hi);
  S().anisoMax = std::max(lo, hi);
}
int QualitySettings::anisotropicMinLevel() { return S().anisoMin; }
int QualitySettings::anisotropicMaxLevel() { return S().anisoMax; }

// Combines a texture's own level with the global mode. Enable respects the texture, raising 0 to
// 1; ForceEnable also applies the limits, so at Very High a texture level of 1 becomes 4 while 8
// stays 8.
int QualitySettings::EffectiveAnisoLevel(int textureLevel) {
  switch (S().current.anisotropicFiltering) {
    case AnisotropicFiltering::Disable: return 1;
    case AnisotropicFiltering::Enable: return std::clamp(textureLevel, 1, 16);
    case AnisotropicFiltering::ForceEnable: return std::clamp(textureLevel, S().anisoMin, S().anisoMax);
  }
  return 1;
}

int QualitySettings::vSyncCount() { return S().current.vSyncCount; }
void QualitySettings::SetVSyncCount(int c) { S().current.vSyncCount = std::clamp(c, 0, 4); }

float QualitySettings::renderScale() { return S().current.renderScale; }
// Between a quarter and double, so a zero or negative scale cannot be stored.
void QualitySettings::SetRenderScale(float s) { S().current.renderScale = std::clamp(s, 0.25f, 2.0f); }

// ParseShadowQuality compares against these same strings, so renaming one also changes the text it
// accepts.
const char* QualitySettings::ShadowQualityName(ShadowQuality q) {
  switch (q) {
    case ShadowQuality::Disable: return "Disable";
    case ShadowQuality::HardOnly: return "HardOnly";
    case ShadowQuality::All: return "All";
  }
  return "All";
}

// The match is exact, including case: "all" fails. On failure out keeps its former value, so a
// caller can preset a default.
bool QualitySettings::ParseShadowQuality(std::string_view n, ShadowQuality& out) {
  for (ShadowQuality q : {ShadowQuality::Disable, ShadowQuality::HardOnly, ShadowQuality::All}) {
    if (n == ShadowQualityName(q)) {
      out = q;
      return true;
    }
  }
  return false;
}

const char* QualitySettings::ShadowResolutionName(ShadowResolution r) {
  switch (r) {
    case ShadowResolution::Low: return "Low";
    case ShadowResolution::Medium: return "Medium";
    case ShadowResolution::High: return "High";
    case ShadowResolution::VeryHigh: return "VeryHigh";
  }
  return "Medium";
}

// Follows the same rules as ParseShadowQuality. The name here is "VeryHigh" without a space,
// unlike the quality level "Very High".
bool QualitySettings::ParseShadowResolution(std::string_view n, ShadowResolution& out) {
  for (ShadowResolution r : {ShadowResolution::Low, ShadowResolution::Medium, ShadowResolution::High,
                             ShadowResolution::VeryHigh}) {
    if (n == ShadowResolutionName(r)) {
      out = r;
      return true;
    }
  }
  return false;
}

}  // namespace zelv
