/*
 * Turns the command line into one run of the program and its exit status. Both entry points hand
 * their arguments to the same function, which deals with bad options and help first, then sets up
 * content sources, and last picks a single runner whose result becomes the exit status.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/RunOptions.h"
#include "app/Startup.h"
#include "app/WindowRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/ContentFile.h"
#include "game/content/RepaintsManager.h"

namespace {

int RunZelv(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  zelv::Application::ParseCommandLine(args);
  zelv::RunOptions options = zelv::ParseRunOptions(args);
  if (!options.error.empty()) {
    std::fprintf(stderr, "zelv: %s\n", options.error.c_str());
    return 64;
  }
  // Answered before the archive is opened, so help still prints when --assets-archive names an
  // unusable file.
  if (options.help) {
    std::fputs(zelv::RunOptionsHelp(), stdout);
    return 0;
  }
  if (!options.assetsArchive.empty()) {
    std::string error;
    if (!zelv::ContentFile::UseArchive(options.assetsArchive, &error)) {
      std::fprintf(stderr, "zelv: --assets-archive: %s\n", error.c_str());
      // RunWindowed also returns 2, for a scene that did not load; the stderr line tells them
      // apart.
      return 2;
    }
  }
  zelv::HandleViewFile(options);
  if (!options.repaintsUrl.empty()) zelv::RepaintsManager::SetUrlOverride(options.repaintsUrl);
  // Tested before headless, so map validation wins when both are set.
  if (options.validateMaps) return zelv::RunValidateMaps(options);
  return options.headless ? zelv::RunHeadless(options) : zelv::RunWindowed(options);
}

}  // namespace

#if defined(__ANDROID__)
// SDL's Android activity calls SDL_main with what its getArguments() returns: nothing
// for a normal start, "--view FILE" when a shared repaint file opened the app.
extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char** argv) { return RunZelv(argc, argv); }
#else
int main(int argc, char** argv) { return RunZelv(argc, argv); }
#endif
