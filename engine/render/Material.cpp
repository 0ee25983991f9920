/*
 * Holds a surface's shader, named values and keywords, and derives from them what drawing asks for
 * often. Setters raise the version through Changed(), and the derived facts and the state key each
 * remember the version they were made at, so they are worked out again only on the first request
 * after a change. A new setter must call Changed() too, or both caches go on returning old
 * answers.
 */
#include "engine/render/Material.h"

#include <cstring>
#include <functional>

namespace zelv {

Material::Material(const Shader* shader) : shader_(shader ? shader : Shader::Standard()) {
  colors_["_Color"] = Color::white();
}

Material::Material(const std::string& shaderName) : Material(Shader::Find(shaderName)) {}

// The version and the caches are left out on purpose: they start at their defaults, with cached
// versions of 0 against a version of 1, so the copy derives its own facts on first use.
Material::Material(const Material& o)
    : Object(),
      name(o.name),
      shader_(o.shader_),
      floats_(o.floats_),
      colors_(o.colors_),
      textures_(o.textures_),
      keywords_(o.keywords_),
      mainScale_(o.mainScale_),
      mainOffset_(o.mainOffset_),
      renderQueue_(o.renderQueue_) {}

void Material::SetShader(const Shader* s) {
  shader_ = s ? s : Shader::Standard();
  Changed();
}

void Material::SetMainTextureScale(Vector2 s) {
  mainScale_ = s;
  Changed();
}

void Material::SetMainTextureOffset(Vector2 o) {
  mainOffset_ = o;
  Changed();
}

bool Material::HasProperty(const std::string& n) const {
  return floats_.count(n) || colors_.count(n) || textures_.count(n);
}

void Material::SetFloat(const std::string& n, float v) {
  floats_[n] = v;
  Changed();
}

float Material::GetFloat(const std::string& n) const {
  auto it = floats_.find(n);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetColor(const std::string& n, const Color& c) {
  colors_[n] = c;
  Changed();
}

Color Material::GetColor(const std::string& n) const {
  auto it = colors_.find(n);
  if (it != colors_.end()) return it->second;
  return n == "_Color" ? Color::white() : Color::clear();
}

void Material::SetTexture(const std::string& n, std::shared_ptr<Texture> t) {
  textures_[n] = std::move(t);
  Changed();
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& n) const {
  auto it = textures_.find(n);
  return it == textures_.end() ? nullptr : it->second;
}

void Material::EnableKeyword(const std::string& k) {
  // Enabling a keyword that is already on leaves the version alone, so the caches stay valid.
  if (keywords_.insert(k).second) Changed();
}

void Material::DisableKeyword(const std::string& k) {
  if (keywords_.erase(k)) Changed();
}

bool Material::IsKeywordEnabled(const std::string& k) const { return keywords_.count(k) > 0; }

int Material::renderQueue() const {
  // A queue set by hand wins; any negative value means derived.
  if (renderQueue_ >= 0) return renderQueue_;
  Derive();
  return derivedQueue_;
}

// Asked for by the draw sort's comparisons and by every draw: the look-ups by name are
// made once per change of the material.
void Material::Derive() const {
  if (queueVersion_ == version_) return;
  derivedQueue_ = DeriveQueue();
  const float mode = GetFloat("_Mode");
  // Modes are whole numbers kept as floats, so each is matched by a band around it: 1 falls in 0.5
  // to 1.5.
  derivedCutout_ = (mode >= 0.5f && mode < 1.5f) || IsKeywordEnabled("_ALPHATEST_ON");
  auto it = textures_.find("_MainTex");
  // The raw pointer stays good because textures_ owns the texture, and replacing it goes through
  // SetTexture, which raises the version.
  derivedMainTexture_ = it == textures_.end() ? nullptr : it->second.get();
  queueVersion_ = version_;
}

const Texture* Material::mainTexturePointer() const {
  Derive();
  return derivedMainTexture_;
}

// The shader decides before "_Mode" does: a sky is 1000 and a transparent shader 3000 whatever the
// mode. Otherwise mode 0 gives 2000, mode 1 gives 2450 (still below the 2500 where blending
// starts), and modes 2 and 3 give 3000.
int Material::DeriveQueue() const {
  if (shader_->kind == ShaderKind::Sky) return 1000;
  if (shader_->transparent) return 3000;
  float mode = GetFloat("_Mode");
  if (mode >= 1.5f) return 3000;
  if (mode >= 0.5f) return 2450;
  return 2000;
}

void Material::SetRenderQueue(int q) {
  renderQueue_ = q;
  Changed();
}

bool Material::isCutout() const {
  Derive();
  return derivedCutout_;
}

namespace {
inline void Mix(uint64_t& h, uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }
inline uint64_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
}  // namespace

uint64_t Material::StateKey() const {
  if (keyVersion_ == version_ && key_ != 0) return key_;
  uint64_t h = 1469598103934665603ULL;
  // Made of values that are the same from run to run (the shader's place in the list,
  // textures' instance ids), never addresses: draws are ordered by this key, and where
  // two surfaces lie at one depth the order decides which shows.
  std::hash<std::string> hs;
  // The difference of pointers is an index only while shader_ points into the list that
  // Shader::All() returns.
  Mix(h, static_cast<uint64_t>(shader_ - Shader::All().data()));
  // The maps and the keyword set iterate in name order, so the order in which values were set does
  // not affect the key.
  for (auto& [k, v] : floats_) {
    Mix(h, hs(k));
    Mix(h, Bits(v));
  }
  for (auto& [k, c] : colors_) {
    Mix(h, hs(k));
    Mix(h, Bits(c.r));
    Mix(h, Bits(c.g));
    Mix(h, Bits(c.b));
    Mix(h, Bits(c.a));
  }
  for (auto& [k, t] : textures_) {
    Mix(h, hs(k));
    Mix(h, t ? static_cast<uint64_t>(t->GetInstanceID()) : 0);
  }
  for (auto& k : keywords_) Mix(h, hs(k));
  Mix(h, Bits(mainScale_.x));
  Mix(h, Bits(mainScale_.y));
  Mix(h, Bits(mainOffset_.x));
  Mix(h, Bits(mainOffset_.y));
  // The default queue of -1 goes in as 6, a small positive number.
  Mix(h, static_cast<uint64_t>(renderQueue_ + 7));
  // Zero marks a key that was never made, so a hash that comes out as 0 is stored as 1.
  key_ = h ? h : 1;
  keyVersion_ = version_;
  return key_;
}

}  // namespace zelv
