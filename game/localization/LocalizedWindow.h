#pragma once
// A window that exists only for some languages: before its first step it shows its
// object when the stored language is in `langs` and hides it otherwise.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ReflectionFwd.h"

namespace zelv {

class LocalizedWindow : public Component {
 public:
  ZELV_COMPONENT(LocalizedWindow)

  std::vector<std::string> langs = {"Russian", "Ukrainian", "Belorussian", "English", "German", "Polish"};

  // Exact, case-sensitive comparison.
  bool AcceptedLanguage(const std::string& language) const;

  void Start() override;

  static void Reflect(TypeBuilder<LocalizedWindow>& t);
};

}  // namespace zelv
