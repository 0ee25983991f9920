#pragma once
// An animator: named bool parameters that drive simple states of its object
// (a door leaf sliding or swinging, a pantograph rising, a fade overlay).
#include <map>
#include <string>

#include "engine/core/Component.h"

namespace zelv {

class Animator : public Component {
 public:
  ZELV_COMPONENT(Animator)
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  const std::map<std::string, bool>& parameters() const { return parameters_; }

 private:
  std::map<std::string, bool> parameters_;
};

}  // namespace zelv
