#pragma once
// A linked shader program of the OpenGL device, with its uniform locations cached
// by name.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "engine/core/Math.h"

namespace zelv {

struct GLProgram {
  GLuint id = 0;
  // Compiles and links the two stages (after the context's prelude); false with the
  // driver's log in `error`.
  bool Build(bool gles, const char* vertex, const char* fragment, std::string* error);
  void Release();
  std::unordered_map<std::string, GLint> locations;
  GLint Loc(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    GLint l = glGetUniformLocation(id, name);
    locations.emplace(name, l);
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
