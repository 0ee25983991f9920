#include "engine/render/gl/GLProgram.h"

#include <algorithm>

#include "engine/render/gl/GLShaders.h"

namespace zelv {

namespace {

GLuint CompileShader(GLenum type, bool gles, const char* body, std::string* error) {
  GLuint s = glCreateShader(type);
  const char* parts[2] = {glsl::Prelude(gles), body};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

bool GLProgram::Build(bool gles, const char* vs, const char* fs, std::string* error) {
  GLuint v = CompileShader(GL_VERTEX_SHADER, gles, vs, error);
  if (!v) return false;
  GLuint f = CompileShader(GL_FRAGMENT_SHADER, gles, fs, error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  id = glCreateProgram();
  glAttachShader(id, v);
  glAttachShader(id, f);
  glLinkProgram(id);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(id, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetProgramInfoLog(id, len, nullptr, log.data());
    if (error) *error = "link: " + log;
    glDeleteProgram(id);
    id = 0;
    return false;
  }
  return true;
}

void GLProgram::Release() {
  if (id) glDeleteProgram(id);
  id = 0;
  locations.clear();
}

}  // namespace zelv
