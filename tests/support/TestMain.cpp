#include "support/TestMain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"

#if defined(__SANITIZE_ADDRESS__)
// The leak check's suppressions (the graphics driver's own leaks) for every test
// program, whatever its environment: ctest hands a test one variable only (below).
extern "C" const char* __lsan_default_options() { return "suppressions=" ZELV_TESTS_DIR "/lsan.supp"; }
#endif

namespace zelv::test {

int RunAllTests(int argc, char** argv, void (*registerTypes)()) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  auto dir = std::filesystem::temp_directory_path() / ("zelv-tests-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  Application::SetPersistentDataPath((dir / "data").string());
  Application::SetOpenUrlEnabled(false);
  Debug::SetStderrLevel(LogType::Warning);
  registerTypes();
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return rc;
}

}  // namespace zelv::test
