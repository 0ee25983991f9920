// Test entry: no display, no sound card, and a private data folder per process so
// that tests never touch the player's files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  auto dir = std::filesystem::temp_directory_path() / ("zelv-tests-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  zelv::Application::SetPersistentDataPath((dir / "data").string());
  zelv::Application::SetOpenUrlEnabled(false);
  zelv::Debug::SetStderrLevel(zelv::LogType::Warning);
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return rc;
}
