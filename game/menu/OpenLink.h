#pragma once
// Behind a link button: asks the system to open the address the button gives.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ReflectionFwd.h"

namespace zelv {

class OpenLink : public Component {
 public:
  ZELV_COMPONENT(OpenLink)
  static void Reflect(TypeBuilder<OpenLink>& t);
  void OpenURL(const std::string& url);
};

}  // namespace zelv
