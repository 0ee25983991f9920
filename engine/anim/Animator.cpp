#include "engine/anim/Animator.h"

namespace zelv {

void Animator::SetBool(const std::string& name, bool value) { parameters_[name] = value; }

bool Animator::GetBool(const std::string& name) const {
  auto it = parameters_.find(name);
  return it != parameters_.end() && it->second;
}

}  // namespace zelv
