#pragma once
// The build label of the menu: "Build: <version>_<a|b|r>", localized.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ReflectionFwd.h"
#include "engine/ui/Text.h"

namespace zelv {

class MenuGameVersion : public Component {
 public:
  ZELV_COMPONENT(MenuGameVersion)
  enum class BuildType { Alpha, Beta, Release };
  static void Reflect(TypeBuilder<MenuGameVersion>& t);
  BuildType type = BuildType::Alpha;
  std::string _type;
  Ref<Text> text;  // the label of the same object

  void Start() override;
  static const char* Letter(BuildType type);

 private:
  void Show();
  Task ShowWhenLoaded();
};

ZELV_ENUM_NAMES(MenuGameVersion::BuildType, {{"Alpha", MenuGameVersion::BuildType::Alpha},
                                             {"Beta", MenuGameVersion::BuildType::Beta},
                                             {"Release", MenuGameVersion::BuildType::Release}})

}  // namespace zelv
