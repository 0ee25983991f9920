/*
 * Creates the data folders and stores the screen size. It can run on every start: folders that
 * exist are left as they are, and the size is written anew.
 */
#include "game/startup/FirstStart.h"

#include <filesystem>

#include "engine/core/Reflection.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Screen.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

namespace fs = std::filesystem;

namespace {

// The calls with an error code do not throw, so a folder that cannot be made is logged and the
// start goes on with the next one.
void MakeFolder(const fs::path& p) {
  std::error_code ec;
  if (fs::is_directory(p, ec)) return;
  fs::create_directories(p, ec);
  if (ec) Debug::LogError("Не удалось создать папку " + p.string() + ": " + ec.message());
}

// A relative data path is resolved against the working directory, and its "." and ".." parts are
// folded away.
fs::path DataFolder() { return fs::absolute(Application::persistentDataPath()).lexically_normal(); }

}  // namespace

void FirstStart::Reflect(TypeBuilder<FirstStart>&) {}

void FirstStart::Start() {
  CheckRepaintsFolders();
  CheskSavesFolders();
  GetResolution();
}

void FirstStart::CheckRepaintsFolders() {
  const fs::path root = DataFolder() / "Repaints";
  MakeFolder(root);
  for (const char* model : kModelFolders) MakeFolder(root / model);
}

void FirstStart::CheskSavesFolders() {
  const fs::path saves = DataFolder() / "Saves";
  MakeFolder(saves);
  MakeFolder(saves / "Sample");
}

void FirstStart::GetResolution() {
  FilePrefs::SetInt("OriginalWidth", Screen::width());
  FilePrefs::SetInt("OriginalHeight", Screen::height());
}

}  // namespace zelv
