/*
 * Builds a GL program from two stage bodies: each stage is compiled on its own, then both are
 * linked, and a stage or program that fails is deleted before Build returns false.
 */
#include "engine/render/gl/GLProgram.h"

#include <algorithm>

#include "engine/render/gl/GLShaders.h"

namespace zelv {

namespace {

// The driver's log of a shader or program that failed, read with the matching pair
// of GL calls.
template <class GetLength, class GetLog>
std::string InfoLog(GLuint name, GetLength getLength, GetLog getLog) {
  GLint len = 0;
  getLength(name, GL_INFO_LOG_LENGTH, &len);
  // The reported length counts the closing null, so a 10-character log gives 11; a length of 0
  // still leaves one character.
  std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
  getLog(name, len, nullptr, log.data());
  return log;
}

GLuint CompileShader(GLenum type, bool gles, const char* defines, const char* body, std::string* error) {
  GLuint s = glCreateShader(type);
  // GL joins the three strings into one source, so defines must end with a newline or the body's
  // first line would run into them.
  const char* parts[3] = {glsl::Prelude(gles), defines, body};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    if (error) {
      *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               " shader: " + InfoLog(s, glGetShaderiv, glGetShaderInfoLog);
    }
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

bool GLProgram::Build(bool gles, const char* vs, const char* fs, std::string* error, const char* defines) {
  GLuint v = CompileShader(GL_VERTEX_SHADER, gles, defines, vs, error);
  if (!v) return false;
  GLuint f = CompileShader(GL_FRAGMENT_SHADER, gles, defines, fs, error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  id = glCreateProgram();
  glAttachShader(id, v);
  glAttachShader(id, f);
  glLinkProgram(id);
  // Attached shaders are only marked for deletion here and go when the program does.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    if (error) *error = "link: " + InfoLog(id, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(id);
    id = 0;
    return false;
  }
  return true;
}

// Cached locations and the material key hold only for the deleted program, so a rebuild must start
// without them.
void GLProgram::Release() {
  if (id) glDeleteProgram(id);
  id = 0;
  materialKey = 0;
  locations.clear();
}

}  // namespace zelv
