#pragma once
// A linked shader program of the OpenGL device, with its uniform locations cached.
#include <epoxy/gl.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace zelv {

struct GLProgram {
  GLuint id = 0;
  // The state key of the material whose values the program's material uniforms hold
  // (0: none), so drawing the same material again with this program sets nothing.
  uint64_t materialKey = 0;
  // Compiles and links the two stages (after the context's prelude and `defines`,
  // which both stages see); false with the driver's log in `error`.
  bool Build(bool gles, const char* vertex, const char* fragment, std::string* error, const char* defines = "");
  void Release();
  // Names are the device's string literals: a look-up compares the pointer first, so
  // a uniform set every draw costs no hashing and no string built.
  std::vector<std::pair<const char*, GLint>> locations;
  GLint Loc(const char* name) {
    for (const auto& [n, l] : locations) {
      if (n == name) return l;
    }
    for (const auto& [n, l] : locations) {
      if (std::strcmp(n, name) == 0) return l;
    }
    GLint l = glGetUniformLocation(id, name);
    locations.emplace_back(name, l);
    return l;
  }
  void Set(const char* n, float v) { glUniform1f(Loc(n), v); }
  void Set(const char* n, int v) { glUniform1i(Loc(n), v); }
  void Set(const char* n, const Vector2& v) { glUniform2f(Loc(n), v.x, v.y); }
  void Set(const char* n, const Vector3& v) { glUniform3f(Loc(n), v.x, v.y, v.z); }
  void Set(const char* n, const Vector4& v) { glUniform4f(Loc(n), v.x, v.y, v.z, v.w); }
  void Set(const char* n, const Color& c) { glUniform4f(Loc(n), c.r, c.g, c.b, c.a); }
  void Set3(const char* n, const Color& c) { glUniform3f(Loc(n), c.r, c.g, c.b); }
  void Set(const char* n, const Matrix4x4& m) { glUniformMatrix4fv(Loc(n), 1, GL_FALSE, &m[0][0]); }
};

}  // namespace zelv
