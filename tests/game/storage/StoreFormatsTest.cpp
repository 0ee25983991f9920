// Both store files, pinned byte for byte by fixed files: what players' devices hold
// must read the same and be written the same by every later version.
#include <gtest/gtest.h>

#include <functional>

#include "StoreTestSupport.h"
#include "game/storage/FilePrefs.h"
#include "game/storage/StatisticSystem.h"

namespace zelv {
namespace {

class StoreFormatsTest : public testing::StoreTest {
 protected:
  static std::string Fixed(const std::string& name) {
    return ReadBytes(std::string(ZELV_TESTS_DIR) + "/game/storage/files/" + name);
  }
};

// The values the fixed files hold, set in their order: whole numbers, floats in
// the general format (exponent included), a negative number, and a text that needs
// escaping and is not ASCII.
void WriteSettings() {
  FilePrefs::SetInt("RenderDistance", 500);
  FilePrefs::SetInt("FOV", 60);
  FilePrefs::SetFloat("Volume_Horn", 0.5f);
  FilePrefs::SetFloat("Volume_T3SU", 1e-05f);
  FilePrefs::SetString("language", "Russian");
  FilePrefs::SetInt("Markers", -1);
  FilePrefs::SetString("Note", "Трамвай \"№5\" & <депо> 'A'");
}
void CheckSettings() {
  EXPECT_EQ(FilePrefs::GetInt("RenderDistance", 0), 500);
  EXPECT_EQ(FilePrefs::GetInt("FOV", 0), 60);
  EXPECT_EQ(FilePrefs::GetFloat("Volume_Horn", 0), 0.5f);
  EXPECT_EQ(FilePrefs::GetFloat("Volume_T3SU", 0), 1e-05f);
  EXPECT_EQ(FilePrefs::GetString("language"), "Russian");
  EXPECT_EQ(FilePrefs::GetInt("Markers", 0), -1);
  EXPECT_EQ(FilePrefs::GetString("Note"), "Трамвай \"№5\" & <депо> 'A'");
}
void WriteStatistics() {
  StatisticSystem::SetInt("Hour", 2);
  StatisticSystem::SetInt("Minute", 15);
  StatisticSystem::SetInt("Passengers", 42);
  StatisticSystem::SetFloat("Probeg_T3SU", 12.5f);
  StatisticSystem::SetString("Note", "Трамвай \"№5\" & <депо>");
}
void CheckStatistics() {
  EXPECT_EQ(StatisticSystem::GetInt("Hour", 0), 2);
  EXPECT_EQ(StatisticSystem::GetInt("Minute", 0), 15);
  EXPECT_EQ(StatisticSystem::GetInt("Passengers", 0), 42);
  EXPECT_EQ(StatisticSystem::GetFloat("Probeg_T3SU", 0), 12.5f);
  EXPECT_EQ(StatisticSystem::GetString("Note"), "Трамвай \"№5\" & <депо>");
}

TEST_F(StoreFormatsTest, FixedFilesReadBackAndAreWrittenByteForByte) {
  struct Case {
    const char* file;
    std::function<void()> write, check;
    std::function<const std::string&()> path;
    std::function<void()> resave;  // a change that leaves the values as they are
  };
  const Case cases[] = {
      {"Settings.xml", WriteSettings, CheckSettings, [] { return std::cref(FilePrefs::FilePath()); },
       [] { FilePrefs::SetInt("FOV", 60); }},
      {"Statistic.xml", WriteStatistics, CheckStatistics, [] { return std::cref(StatisticSystem::FilePath()); },
       [] { StatisticSystem::SetInt("Hour", 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string fixed = Fixed(c.file);
    ASSERT_FALSE(fixed.empty());
    // Written from nothing.
    c.write();
    EXPECT_EQ(ReadBytes(c.path()), fixed);
    // Read by a new process, and written again unchanged.
    WriteBytes(c.path(), fixed);
    NewProcess();
    c.check();
    c.resave();
    EXPECT_EQ(ReadBytes(c.path()), fixed);
  }
  EXPECT_TRUE(log.messages.empty());
}

}  // namespace
}  // namespace zelv
