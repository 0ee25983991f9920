/*
 * Keeps one program slot per key. Init empties and sizes the tables, then builds the checked keys;
 * Get fills other slots on demand, and failed_ stops a broken variant from being compiled again at
 * every draw.
 */
#include "engine/render/gl/GLProgramVariants.h"

#include "engine/platform/Debug.h"

namespace zelv {

bool GLProgramVariants::Init(bool gles, const char* vertex, const char* fragment, unsigned keys, Defines defines,
                             Setup setup, const std::vector<unsigned>& check, std::string* error) {
  Release();
  gles_ = gles;
  vertex_ = vertex;
  fragment_ = fragment;
  defines_ = defines;
  setup_ = std::move(setup);
  programs_.resize(keys);
  failed_.assign(keys, false);
  for (unsigned key : check) {
    if (key >= keys || !Build(key, error)) return false;
  }
  return true;
}

bool GLProgramVariants::Build(unsigned key, std::string* error) {
  auto p = std::make_unique<GLProgram>();
  const std::string defines = defines_ ? defines_(key) : std::string();
  if (!p->Build(gles_, vertex_, fragment_, error, defines.c_str())) {
    failed_[key] = true;
    return false;
  }
  GLint bound = 0;
  // The setup's glUniform calls act on the bound program, so the new one is bound for them; Get
  // may run between draws, hence the restore.
  glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
  glUseProgram(p->id);
  if (setup_) setup_(*p);
  glUseProgram(static_cast<GLuint>(bound));
  programs_[key] = std::move(p);
  return true;
}

GLProgram* GLProgramVariants::Get(unsigned key) {
  if (key >= programs_.size()) return nullptr;
  if (programs_[key]) return programs_[key].get();
  if (failed_[key]) return nullptr;
  std::string why;
  if (!Build(key, &why)) {
    Debug::LogError("shader variant " + std::to_string(key) + " failed to build: " + why);
    return nullptr;
  }
  return programs_[key].get();
}

void GLProgramVariants::Release() {
  // GLProgram has no destructor that frees its GL name, so each is released before its slot goes.
  for (auto& p : programs_) {
    if (p) p->Release();
  }
  programs_.clear();
  failed_.clear();
}

}  // namespace zelv
