#pragma once
// Asks for the all-files access right at the start of its scene when the setting
// "AndroidPermissionsGranted" is other than 0.
#include <memory>

#include "engine/core/Component.h"
#include "game/startup/AndroidPermissionManager.h"

namespace zelv {

template <class T>
class TypeBuilder;

class AndroidPermissions : public Component {
 public:
  ZELV_COMPONENT(AndroidPermissions)
  static void Reflect(TypeBuilder<AndroidPermissions>& t);

  std::shared_ptr<AndroidPermissionManager> permissionManager;

  void Start() override;
};

}  // namespace zelv
