#pragma once
// A clean persistent data folder and fresh stores for each test, plus file
// helpers. Each test is a "new process" as far as the stores know.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/formats/Culture.h"
#include "engine/formats/TextEncoding.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "game/storage/FilePrefs.h"
#include "game/storage/PersistentStore.h"
#include "game/storage/StatisticSystem.h"
#include "support/LogCapture.h"

namespace zelv::testing {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(Application::persistentDataPath());
    Culture::SetCurrent(Culture::Invariant());
    Debug::SetStderrSink(false);
    NewProcess();
  }
  void TearDown() override {
    NewProcess();
    Culture::ResetCurrent();
    Debug::SetStderrSink(true);
  }

  // What a restart of the game does to the stores.
  static void NewProcess() {
    FilePrefs::ResetForTests();
    StatisticSystem::ResetForTests();
  }

  static std::string DataFile(const std::string& name) {
    return (std::filesystem::path(Application::persistentDataPath()) / name).string();
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Utf16(const std::string& text) { return TextEncoding::Utf8ToUtf16Le(text, true); }
  // The bytes of the newest damaged copy of `path`; empty if there is none.
  static std::string NewestDamagedCopy(const std::string& path) {
    auto copies = PersistentStore::DamagedCopies(path);
    return copies.empty() ? std::string() : ReadBytes(copies.back());
  }
  static bool HasDamagedCopy(const std::string& path) { return !PersistentStore::DamagedCopies(path).empty(); }

  LogCapture log;
};

}  // namespace zelv::testing
