#pragma once
// How a surface is drawn: a shader, a colour, a main texture and named properties
// (floats, colours, textures) and keywords, as the lit shader reads them:
//   "_Color", "_MainTex" (with its scale and offset), "_Glossiness" (0..1),
//   "_EmissionColor" with keyword "_EMISSION", "_SPECULARHIGHLIGHTS_OFF",
//   "_Mode" (0 opaque, 1 cut out at "_Cutoff", 2 and 3 blended).
// The sky reads "_Rotation" (degrees about the vertical), "_SkyTint", "_HorizonColor",
// "_GroundColor", "_Exposure", "_CloudCover" and an optional panorama "_MainTex".
// Materials are shared between renderers; renderers that draw with equal materials
// are drawn together.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace zelv {

class Material : public Object {
 public:
  explicit Material(const Shader* shader = nullptr);
  explicit Material(const std::string& shaderName);
  // A copy with the same values and a new identity.
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  std::string name;

  const Shader* shader() const { return shader_; }
  // Null or an unknown name falls back to "Standard".
  void SetShader(const Shader* shader);

  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  // The same without a look-up by name or a count to keep (the draw sort's comparisons).
  const Texture* mainTexturePointer() const;
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
  Vector2 mainTextureScale() const { return mainScale_; }
  Vector2 mainTextureOffset() const { return mainOffset_; }
  void SetMainTextureScale(Vector2 s);
  void SetMainTextureOffset(Vector2 o);

  bool HasProperty(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;  // 0 when absent
  void SetInt(const std::string& name, int value) { SetFloat(name, static_cast<float>(value)); }
  int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
  void SetColor(const std::string& name, const Color& c);
  Color GetColor(const std::string& name) const;  // white for "_Color", else clear black when absent
  void SetTexture(const std::string& name, std::shared_ptr<Texture> t);
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;

  void EnableKeyword(const std::string& keyword);
  void DisableKeyword(const std::string& keyword);
  bool IsKeywordEnabled(const std::string& keyword) const;
  const std::set<std::string>& keywords() const { return keywords_; }

  // Draw order: below 2500 opaque, from 2500 blended (drawn back to front after the
  // opaque geometry). -1 takes it from the shader and "_Mode".
  int renderQueue() const;
  void SetRenderQueue(int queue);
  bool isTransparent() const { return renderQueue() >= 2500; }
  bool isCutout() const;

  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, Color>& colors() const { return colors_; }
  const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return textures_; }

  uint64_t version() const { return version_; }
  // Equal for materials that draw exactly alike (shader, values, textures, keywords),
  // whichever objects they are; the renderer draws such groups together.
  uint64_t StateKey() const;

 private:
  void Changed() { ++version_; }
  int DeriveQueue() const;
  // Brings the facts derived from the values (queue, cut-out, main texture) up to date.
  void Derive() const;
  const Shader* shader_;
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  std::set<std::string> keywords_;
  Vector2 mainScale_{1, 1}, mainOffset_{0, 0};
  int renderQueue_ = -1;
  uint64_t version_ = 1;
  mutable uint64_t keyVersion_ = 0;
  mutable uint64_t key_ = 0;
  mutable uint64_t queueVersion_ = 0;
  mutable int derivedQueue_ = 2000;
  mutable bool derivedCutout_ = false;
  mutable const Texture* derivedMainTexture_ = nullptr;
};

}  // namespace zelv
