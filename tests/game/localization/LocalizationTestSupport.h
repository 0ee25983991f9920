#pragma once
// Shared by the localization tests: a private streaming assets folder with language
// files written by the test, fresh settings, and the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "game/storage/FilePrefs.h"
#include "support/LogCapture.h"

namespace zelv::test {

// A fresh install for one test: the persistent data folder found (settings and all)
// is moved aside by Keep and put back by Restore, so that tests run later in the same
// process see what they would have seen alone.
class KeptDataFolder {
 public:
  void Keep() {
    std::filesystem::remove_all(Kept());
    if (std::filesystem::exists(Data())) std::filesystem::rename(Data(), Kept());
    FilePrefs::ResetForTests();
  }
  void Restore() {
    FilePrefs::ResetForTests();
    std::filesystem::remove_all(Data());
    if (std::filesystem::exists(Kept())) std::filesystem::rename(Kept(), Data());
  }

 private:
  static std::filesystem::path Data() {
    return std::filesystem::path(Application::persistentDataPath()).lexically_normal();
  }
  static std::filesystem::path Kept() { return Data().string() + ".kept"; }
};

// Points the streaming assets folder at a fresh folder of the test's own, and starts
// from a fresh install (no settings file).
class LocalizationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    keptData.Keep();
    root = std::filesystem::path(Application::persistentDataPath()).parent_path() / "assets" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "StreamingAssets" / "Localization");
    Application::SetAssetsPath(root.string());
  }
  void TearDown() override {
    Application::SetAssetsPath("");
    keptData.Restore();
  }

  // Errors and warnings logged so far.
  std::vector<std::string> Problems() const {
    std::vector<std::string> out;
    for (const auto& m : log.messages) {
      if (m.type == LogType::Error || m.type == LogType::Warning) out.push_back(m.text);
    }
    return out;
  }
  bool Logged(const std::string& part) const {
    for (const auto& p : Problems()) {
      if (p.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::string WriteLanguage(const std::string& fileName, const std::string& xml) {
    auto p = root / "StreamingAssets" / "Localization" / fileName;
    std::ofstream(p, std::ios::binary) << xml;
    return p.string();
  }
  static std::string Table(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<localization>\n";
    for (auto& [k, v] : entries) s += "  <entry key=\"" + k + "\">" + v + "</entry>\n";
    return s + "</localization>\n";
  }
  // Frames until `done` holds (file reads finish on a worker thread), at most `limit`.
  template <class P>
  int FramesUntil(P done, int limit = 2000) {
    int n = 0;
    while (!done() && n < limit) {
      world.RunFrame(0.02f);
      ++n;
      if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return n;
  }

  World world;
  std::filesystem::path root;
  KeptDataFolder keptData;
  testing::LogCapture log;
};

}  // namespace zelv::test
