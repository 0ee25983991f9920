#pragma once
// Scene-wide look: ambient light, the sky material, the sun and fog. Each loaded scene
// starts from the defaults (a procedural sky, a grey-blue ambient light, no fog).
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace zelv {

class Material;
class Light;

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings {
 public:
  static Color ambientLight();
  static void SetAmbientLight(const Color& c);
  // The sky drawn by cameras that clear to the sky; null clears to the camera's colour.
  static std::shared_ptr<Material> skybox();
  static void SetSkybox(std::shared_ptr<Material> m);
  static Light* sun();
  static void SetSun(Light* light);
  static bool fog();
  static void SetFog(bool on);
  static Color fogColor();
  static void SetFogColor(const Color& c);
  static FogMode fogMode();
  static void SetFogMode(FogMode m);
  static float fogDensity();
  static void SetFogDensity(float d);
  static float fogStartDistance();
  static void SetFogStartDistance(float d);
  static float fogEndDistance();
  static void SetFogEndDistance(float d);

  // A new procedural sky material with the default colours.
  static std::shared_ptr<Material> CreateDefaultSkybox();
};

// The per-world state behind RenderSettings, reset when a scene unloads.
class RenderSettingsState : public EngineService {
 public:
  static constexpr ServiceOrder kServiceOrder = ServiceOrder::Render;
  RenderSettingsState();
  void OnSceneUnloaded() override;
  void Reset();

  Color ambientLight;
  std::shared_ptr<Material> skybox;
  Ref<Light> sun;
  bool fog = false;
  Color fogColor;
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;
  float fogStartDistance = 0;
  float fogEndDistance = 300;
};

}  // namespace zelv
