/*
 * Makes the permission manager and starts its request. A setting that was never stored reads as 0,
 * so nothing is asked and permissionManager stays empty.
 */
#include "game/startup/AndroidPermissions.h"

#include "engine/core/Reflection.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

void AndroidPermissions::Reflect(TypeBuilder<AndroidPermissions>&) {}

void AndroidPermissions::Start() {
  if (FilePrefs::GetInt("AndroidPermissionsGranted", 0) == 0) return;
  permissionManager = std::make_shared<AndroidPermissionManager>();
  permissionManager->RequestManageAllFilesAccessPermission();
}

}  // namespace zelv
