#pragma once
// Sends the player to the Android screen that grants the app access to all files,
// or to the app's own settings screen when that one cannot be opened.
namespace zelv {

class AndroidPermissionManager {
 public:
  void RequestManageAllFilesAccessPermission();
  bool IsManageAllFilesAccessGranted();
  void OpenManageAllFilesAccessSettings();
  void OpenAppSettings();
};

}  // namespace zelv
