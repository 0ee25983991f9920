/*
 * Looks shaders up by exact, case-sensitive name in one fixed table and hands out pointers into
 * it, which callers must not delete.
 */
#include "engine/render/Shader.h"

namespace zelv {

const std::vector<Shader>& Shader::All() {
  // Built once, on first use, and never changed, so pointers to its entries stay valid. "Standard"
  // must stay first because Standard() returns entry 0.
  static const std::vector<Shader> shaders = {
      {"Standard", ShaderKind::Lit, false, false},
      {"Legacy Shaders/Diffuse", ShaderKind::Lit, false, false},
      {"Mobile/Diffuse", ShaderKind::Lit, false, false},
      {"Legacy Shaders/Transparent/Diffuse", ShaderKind::Lit, true, false},
      {"Unlit/Color", ShaderKind::Unlit, false, false},
      {"Unlit/Texture", ShaderKind::Unlit, false, false},
      {"Unlit/Transparent", ShaderKind::Unlit, true, false},
      {"Sprites/Default", ShaderKind::Unlit, true, true},
      {"Particles/Standard Unlit", ShaderKind::Particle, true, true},
      {"Skybox/Procedural", ShaderKind::Sky, false, false},
      {"Skybox/Panoramic", ShaderKind::Sky, false, false},
  };
  return shaders;
}

const Shader* Shader::Find(const std::string& name) {
  for (const Shader& s : All()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const Shader* Shader::Standard() { return &All()[0]; }

}  // namespace zelv
