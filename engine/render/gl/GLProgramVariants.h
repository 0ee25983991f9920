#pragma once
// One shader source compiled in several variants, each a set of feature switches
// (#define lines) chosen by a small key and built the first time a draw asks for it.
// A software rasteriser runs both sides of every branch a shader takes on a uniform
// (lane by lane under a mask), so a feature a draw does not use costs nothing only
// when it is left out of the program, not when a uniform switches it off.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl/GLProgram.h"

namespace zelv {

class GLProgramVariants {
 public:
  using Defines = std::string (*)(unsigned key);
  // Runs once on each new program while it is bound (sampler units, block bindings).
  using Setup = std::function<void(GLProgram&)>;

  // Keeps the sources and builds the variants in `check` at once, so sources that do
  // not compile fail here with the driver's log in `error`. Keys run from 0 to keys - 1.
  bool Init(bool gles, const char* vertex, const char* fragment, unsigned keys, Defines defines, Setup setup,
            const std::vector<unsigned>& check, std::string* error);
  // The variant for `key`, built on first use (the program bound before stays bound);
  // null for a key out of range or a variant that failed to build (logged once).
  GLProgram* Get(unsigned key);
  void Release();

 private:
  bool Build(unsigned key, std::string* error);

  bool gles_ = false;
  const char* vertex_ = nullptr;
  const char* fragment_ = nullptr;
  Defines defines_ = nullptr;
  Setup setup_;
  std::vector<std::unique_ptr<GLProgram>> programs_;
  std::vector<bool> failed_;
};

}  // namespace zelv
