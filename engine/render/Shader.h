#pragma once
// The shaders materials can name. Each maps to one of the renderer's programs: the
// lit one (diffuse and specular light from the sun, shadows, ambient light, fog),
// the unlit one, the particle one (unlit, blended, vertex colours) and the sky.
#include <string>
#include <vector>

namespace zelv {

enum class ShaderKind { Lit, Unlit, Particle, Sky };

class Shader {
 public:
  std::string name;
  ShaderKind kind = ShaderKind::Lit;
  bool transparent = false;     // blended by default, drawn after opaque geometry
  bool vertexColors = false;    // multiplies by the mesh's vertex colours

  // Null for a name the renderer does not know.
  static const Shader* Find(const std::string& name);
  // "Standard": the lit shader every material falls back to.
  static const Shader* Standard();
  static const std::vector<Shader>& All();
};

}  // namespace zelv
