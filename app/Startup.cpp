#include "app/Startup.h"

#include <cstdio>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "game/storage/Logging.h"

namespace zelv {

StartupState StartProcess(const RunOptions&) {
  StartupState state;
  std::string error;
  if (!Application::PreparePersistentDataPath(&error)) {
    state.dataFolderWritable = false;
    std::fprintf(stderr, "zelv: %s; the game goes on without saving settings, statistics or the log\n",
                 error.c_str());
  }
  Logging::StartForProcess();
  return state;
}

int FinishProcess(const StartupState& state, int status) {
  if (status == 0 && !state.dataFolderWritable) return 6;
  return status;
}

void HandleViewFile(const RunOptions& options) {
  // The start-up scene imports it as Android's VIEW intent.
  if (!options.viewFile.empty()) Application::SetLaunchFile(options.viewFile);
}

}  // namespace zelv
