/*
 * Keeps the sky, ambient light, sun and fog of the current world and hands them out through static
 * getters and setters. Each accessor goes through S() to the state service of World::Get(), so the
 * values belong to that world and not to the process. Construction and scene unloading both run
 * Reset, so settings made for one scene do not reach the next.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Light.h"
#include "engine/render/Material.h"

namespace zelv {

namespace {
RenderSettingsState& S() { return World::Get().Service<RenderSettingsState>(); }
}  // namespace

RenderSettingsState::RenderSettingsState() { Reset(); }

void RenderSettingsState::OnSceneUnloaded() { Reset(); }

// Covers every field of the state; a setting added later must be reset here too, or it would carry
// over between scenes.
void RenderSettingsState::Reset() {
  ambientLight = Color(0.42f, 0.45f, 0.5f, 1);
  // A new material on each reset, so edits made to the previous default sky are left behind with
  // it.
  skybox = RenderSettings::CreateDefaultSkybox();
  sun = nullptr;
  fog = false;
  fogColor = Color(0.6f, 0.66f, 0.72f, 1);
  fogMode = FogMode::ExponentialSquared;
  fogDensity = 0.01f;
  fogStartDistance = 0;
  fogEndDistance = 300;
}

// The caller gets its own instance and may change it without affecting the sky in use.
std::shared_ptr<Material> RenderSettings::CreateDefaultSkybox() {
  auto m = std::make_shared<Material>("Skybox/Procedural");
  m->name = "Default-Skybox";
  m->SetColor("_SkyTint", Color(0.28f, 0.48f, 0.82f, 1));
  m->SetColor("_HorizonColor", Color(0.72f, 0.8f, 0.9f, 1));
  m->SetColor("_GroundColor", Color(0.36f, 0.34f, 0.31f, 1));
  m->SetFloat("_Exposure", 1);
  m->SetFloat("_CloudCover", 0.45f);
  m->SetFloat("_Rotation", 0);
  return m;
}

Color RenderSettings::ambientLight() { return S().ambientLight; }
void RenderSettings::SetAmbientLight(const Color& c) { S().ambientLight = c; }
std::shared_ptr<Material> RenderSettings::skybox() { return S().skybox; }
void RenderSettings::SetSkybox(std::shared_ptr<Material> m) { S().skybox = std::move(m); }
// May be null: RenderSystem::FindSun then picks a directional light itself.
Light* RenderSettings::sun() { return S().sun.get(); }
void RenderSettings::SetSun(Light* l) { S().sun = l; }
bool RenderSettings::fog() { return S().fog; }
void RenderSettings::SetFog(bool on) { S().fog = on; }
Color RenderSettings::fogColor() { return S().fogColor; }
void RenderSettings::SetFogColor(const Color& c) { S().fogColor = c; }
FogMode RenderSettings::fogMode() { return S().fogMode; }
void RenderSettings::SetFogMode(FogMode m) { S().fogMode = m; }
float RenderSettings::fogDensity() { return S().fogDensity; }
void RenderSettings::SetFogDensity(float d) { S().fogDensity = d; }
float RenderSettings::fogStartDistance() { return S().fogStartDistance; }
void RenderSettings::SetFogStartDistance(float d) { S().fogStartDistance = d; }
float RenderSettings::fogEndDistance() { return S().fogEndDistance; }
void RenderSettings::SetFogEndDistance(float d) { S().fogEndDistance = d; }

}  // namespace zelv
