#pragma once
// Graphics quality: six named levels and the detailed values a level sets, each of
// which the renderer obeys (shadow type and map size, multisampling, texture size
// reduction, anisotropic filtering, render resolution scale, vertical sync).
// The level names and the names of the shadow values are also the texts the settings
// store keeps ("Disable", "HardOnly", "All"; "Low", "Medium", "High", "VeryHigh").
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"

namespace zelv {

enum class ShadowQuality { Disable, HardOnly, All };
enum class ShadowResolution { Low, Medium, High, VeryHigh };
enum class AnisotropicFiltering { Disable, Enable, ForceEnable };

struct QualityLevel {
  std::string name;
  int vSyncCount = 0;
  int antiAliasing = 0;
  int globalTextureMipmapLimit = 0;
  ShadowQuality shadows = ShadowQuality::All;
  ShadowResolution shadowResolution = ShadowResolution::Medium;
  // The anisotropic level a level starts from, as the graphics screen stores it: 0 off,
  // else forced on every texture with this as the minimum (a texture asking for more
  // gets more, up to 16). Software renderers pay for it on every ground pixel, so the
  // levels a slow device runs leave it off.
  int anisoLevel = 0;
  float shadowDistance = 70;
  // Filtered taps of a soft shadow: 4 give an edge about three texels wide, 1 the
  // hardware's filtered comparison alone (one texel wide, the cost of a hard shadow).
  int softShadowTaps = 4;
  float renderScale = 1;
  AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Disable;  // follows anisoLevel
};

class QualitySettings {
 public:
  // "Very Low", "Low", "Medium", "High", "Very High", "Ultra".
  static std::vector<std::string> names();
  static const std::vector<QualityLevel>& levels();
  static int GetQualityLevel();
  // The level a new world starts at ("High").
  static int DefaultLevel();
  // Sets every detailed value from the level. Out-of-range indices are clamped.
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);

  static ShadowQuality shadows();
  static void SetShadows(ShadowQuality q);
  static ShadowResolution shadowResolution();
  static void SetShadowResolution(ShadowResolution r);
  // Side of the shadow map in texels for the current resolution: 512 to 4096.
  static int shadowMapSize();
  static float shadowDistance();
  static void SetShadowDistance(float metres);
  // 1 or 4 (other values go to the nearer of these).
  static int softShadowTaps();
  static void SetSoftShadowTaps(int taps);

  // Multisample count: 0, 2, 4 or 8 (other values go down to the nearest of these).
  static int antiAliasing();
  static void SetAntiAliasing(int samples);
  // Texture size reduction: 0 full size, each step halves (0..3). Applies to textures
  // with mipmaps (scene textures), not to interface images or render textures.
  static int globalTextureMipmapLimit();
  static void SetGlobalTextureMipmapLimit(int halvings);
  static AnisotropicFiltering anisotropicFiltering();
  static void SetAnisotropicFiltering(AnisotropicFiltering a);
  // With ForceEnable every texture's level is held within [min, max]. A level sets
  // these from its anisoLevel.
  static void SetGlobalAnisotropicFilteringLimits(int minLevel, int maxLevel);
  static int anisotropicMinLevel();
  static int anisotropicMaxLevel();
  // The anisotropic level a texture asking for `textureLevel` is sampled with (1 = off).
  static int EffectiveAnisoLevel(int textureLevel);
  // 0 off, 1 every display refresh, 2 every second one...
  static int vSyncCount();
  static void SetVSyncCount(int count);
  // The 3D image is drawn at this fraction of the screen size (0.25..2) and scaled up;
  // the interface stays at full size.
  static float renderScale();
  static void SetRenderScale(float scale);

  static const char* ShadowQualityName(ShadowQuality q);
  static bool ParseShadowQuality(std::string_view name, ShadowQuality& out);
  static const char* ShadowResolutionName(ShadowResolution r);
  static bool ParseShadowResolution(std::string_view name, ShadowResolution& out);
};

// The per-world state behind QualitySettings. Starts at "High".
class QualitySettingsState : public EngineService {
 public:
  static constexpr ServiceOrder kServiceOrder = ServiceOrder::Render;
  QualitySettingsState();
  int level = 0;
  QualityLevel current;
  int anisoMin = 1, anisoMax = 16;
};

}  // namespace zelv
