/*
 * Opens the system screen for all-files access unless the app already has that right. No method
 * waits for the player's answer, so a caller that needs the result must ask
 * IsManageAllFilesAccessGranted again later.
 */
#include "game/startup/AndroidPermissionManager.h"

#include "engine/platform/Android.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"

namespace zelv {

void AndroidPermissionManager::RequestManageAllFilesAccessPermission() {
  if (IsManageAllFilesAccessGranted()) {
    Debug::Log("Permission already granted.");
    return;
  }
  Debug::Log("Requesting permission...");
  OpenManageAllFilesAccessSettings();
}

bool AndroidPermissionManager::IsManageAllFilesAccessGranted() { return Android::IsExternalStorageManager(); }

void AndroidPermissionManager::OpenManageAllFilesAccessSettings() {
  std::string error;
  if (!Android::StartActivity({"android.settings.MANAGE_ALL_FILES_ACCESS_PERMISSION", {}}, &error)) {
    Debug::LogError("Failed to start activity: " + error);
    OpenAppSettings();
  }
}

void AndroidPermissionManager::OpenAppSettings() {
  std::string error;
  // The "package:" address makes Android open the details screen for this app.
  Android::StartActivity({"android.settings.APPLICATION_DETAILS_SETTINGS", "package:" + Application::identifier()},
                         &error);
}

}  // namespace zelv
