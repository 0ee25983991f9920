/*
 * Checks the game's log file and its export. A Logging component in the World listens to Debug
 * messages, puts a header into Zelv.log when it is created and appends a stamped entry per
 * message; SendLog copies that file to the user's download folder. The fixture pins the clock, the
 * time zone and the culture, which together decide the text of a stamp, and it clears the data
 * folder first because Logging appends to what it finds. SendLogTest adds a download folder of its
 * own, found through XDG_CONFIG_HOME.
 */
#include "game/storage/Logging.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/formats/Culture.h"
#include "engine/platform/Application.h"
#include "engine/ui/RectTransform.h"
#include "game/localization/LocalizationManager.h"
#include "game/storage/SendLog.h"
#include "support/FileFaults.h"
#include "support/LogCapture.h"

namespace zelv {
namespace {

namespace fs = std::filesystem;

constexpr std::time_t kMoment = 1245073530;  // 2009-06-15 13:45:30 UTC
// How kMoment reads in UTC under the invariant culture. SetUp forces both, or the text would
// depend on the machine.
const std::string kStamp = "06/15/2009 13:45:30";

// Counts overlapping matches too, as the search goes on one byte after the last hit: "aa" is found
// twice in "aaa".
size_t Count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) n++;
  return n;
}

class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(Application::persistentDataPath());
    const char* tz = std::getenv("TZ");
    // Copied into a string before setenv runs, since the pointer from getenv need not outlive a
    // change of the variable. An empty optional records that the variable was not set at all.
    oldTz = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the new TZ for local time; TearDown calls it again after
    // restoring the old value.
    tzset();
    Culture::SetCurrent(Culture::Invariant());
    Logging::SetClockForTests([] { return kMoment; });
    Debug::SetStderrSink(false);
    world = std::make_unique<World>();
  }
  void TearDown() override {
    // The world ends first, while the fixed clock and the quiet stderr are still in place for
    // anything its components do on the way out.
    world.reset();
    Logging::SetClockForTests(nullptr);
    Culture::ResetCurrent();
    oldTz ? setenv("TZ", oldTz->c_str(), 1) : unsetenv("TZ");
    tzset();
    Debug::SetStderrSink(true);
  }
  // The end of one run of the game and the start of the next.
  void Restart() {
    // The explicit reset matters: a plain assignment would build the new World before destroying
    // the old one, and two would be alive at once.
    world.reset();
    world = std::make_unique<World>();
  }
  static Logging* CreateLogging() { return GameObject::Create("Logging")->AddComponent<Logging>(); }
  static std::string LogPath() { return (fs::path(Application::persistentDataPath()) / "Zelv.log").string(); }
  // Reads the bytes as they are. A file that does not exist gives an empty string, so a missing
  // log shows up as a failed comparison.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string Header() {
    return "\nЛогирование началось: " + kStamp + "\nМодель устройства: " + SystemInfo::deviceModel() +
           "\nВерсия игры: " + Application::version() + "\n\n";
  }

  std::optional<std::string> oldTz;
  std::unique_ptr<World> world;
};

TEST_F(LoggingTest, HeaderThenOneLinePerMessageWithTimeAndTag) {
  CreateLogging();
  Debug::Log("started");
  Debug::LogMessage(LogType::Warning, "abc", "at Stack.Trace()");  // the trace stays out
  // A message of two lines is still one entry: the stamp and tag come once, and the second line
  // follows bare.
  Debug::LogError("first line\nsecond line");
  Debug::LogAssertion("assumed");
  Debug::LogException(std::runtime_error("thrown"));
  EXPECT_EQ(Read(LogPath()), Header() + "[" + kStamp + "][LOG] started\n" +  //
                                 "[" + kStamp + "][WARNING] abc\n" +            //
                                 "[" + kStamp + "][ERROR] first line\nsecond line\n" +
                                 "[" + kStamp + "][ASSERT] assumed\n" +  //
                                 "[" + kStamp + "][EXCEPTION] thrown\n");
  // A type outside the enum gets neither stamp nor tag, just the text and its line break.
  EXPECT_EQ(Logging::FormatLine("x", static_cast<LogType>(99), kStamp), "x\n");
}

TEST_F(LoggingTest, TimesAreInTheCurrentCulturesGeneralForm) {
  ASSERT_TRUE(Culture::SetCurrentByName("ru_RU.UTF-8"));
  EXPECT_EQ(Logging::Now(), "15.06.2009 13:45:30");
  ASSERT_TRUE(Culture::SetCurrentByName("en_US.UTF-8"));
  // The same moment in another form: no leading zero on the month, and 13:45 turns into 1:45 PM.
  // The culture is looked up at the call, so a switch takes effect at once.
  EXPECT_EQ(Logging::Now(), "6/15/2009 1:45:30 PM");
}

TEST_F(LoggingTest, EachStartAppendsAHeaderAndTheFileGrowsAcrossRuns) {
  CreateLogging();
  Debug::Log("first run");
  Restart();
  // The old component went with its world and the new one does not exist yet, so this message
  // reaches no file.
  Debug::Log("between runs, before any Logging");
  CreateLogging();
  Debug::Log("second run");
  EXPECT_EQ(Read(LogPath()),
            Header() + "[" + kStamp + "][LOG] first run\n" + Header() + "[" + kStamp + "][LOG] second run\n");
}

TEST_F(LoggingTest, ASceneLoadedAgainWithItsOwnLoggingAddsNoHeaderAndNoDoubleLines) {
  SceneManager::SetBuildList({{"Menu", "", [](Scene&) {
                                 CreateLogging();
                                 return true;
                               }}});
  SceneManager::LoadScene(0);
  world->RunFrame(0.02f);
  SceneManager::LoadScene(0);
  world->RunFrame(0.02f);
  SceneManager::LoadScene(0);
  world->RunFrame(0.02f);
  // Three loads called CreateLogging three times, yet one component is left.
  EXPECT_EQ(FindObjectsOfType<Logging>(true).size(), 1u);
  Debug::Log("once");
  const std::string file = Read(LogPath());
  EXPECT_EQ(Count(file, "Логирование началось"), 1u);
  // Checked apart from the header: a leftover second listener would double this line even if it
  // had written no header.
  EXPECT_EQ(Count(file, "][LOG] once\n"), 1u);
}

TEST_F(LoggingTest, WriteToLogFileAppendsUnchangedToTheLivingInstanceOnly) {
  Logging::WriteToLogFile("nobody listens");
  EXPECT_FALSE(fs::exists(LogPath()));
  Logging* logging = CreateLogging();
  Logging::WriteToLogFile("raw text");
  // The text goes in raw, with no stamp, tag or line break added. The header is already there
  // although no frame has run.
  EXPECT_EQ(Read(LogPath()), Header() + "raw text");
  Object::Destroy(logging->gameObject());
  world->RunFrame(0.02f);
  Debug::Log("after removal");
  Logging::WriteToLogFile("after removal");
  EXPECT_EQ(Read(LogPath()), Header() + "raw text");
}

TEST_F(LoggingTest, AFailingAppendDisturbsNeitherTheCallerNorTheLog) {
  CreateLogging();
  // The header has already created the file, and it must go before a folder can take its name.
  fs::remove(LogPath());
  fs::create_directory(LogPath());  // nothing can be appended to a folder
  // Starts capturing only now, so the count below covers the two messages that follow and would
  // also show any complaint about the failed appends.
  testing::LogCapture seen;
  EXPECT_NO_THROW(Debug::LogWarning("lost"));
  EXPECT_NO_THROW(Debug::LogError("lost too"));
  ASSERT_EQ(seen.messages.size(), 2u);  // no messages about the failure itself
  fs::remove(LogPath());
  Debug::Log("kept");
  // The file comes back without a header, which belongs to the creation of the component and not
  // to the creation of the file.
  EXPECT_EQ(Read(LogPath()), "[" + kStamp + "][LOG] kept\n");
}

// On a full disk a line goes in whole or not at all: no line cut in the middle
// of a character, none glued to the next.
TEST_F(LoggingTest, OnAFullDiskEachLineIsWrittenWholeOrNotAtAll) {
  CreateLogging();
  const size_t start = Read(LogPath()).size();
  const std::string longLine(300, 'x');
  {
    // The first line takes 36 bytes and the third 32, together 68 of the 100 allowed, with each Ж
    // counting as two bytes. The long one needs over 300. The third therefore fits only if nothing
    // of the long line stays behind.
    testing::FileSizeLimit full(start + 100);  // room for a short line, not for a long one
    Debug::Log("Ж short");
    Debug::LogWarning("Жжжжж " + longLine);
    Debug::Log("ЖЖ");
  }
  Debug::Log("after");
  const std::string file = Read(LogPath());
  EXPECT_EQ(file.substr(start), "[" + kStamp + "][LOG] Ж short\n[" + kStamp + "][LOG] ЖЖ\n[" + kStamp + "][LOG] after\n");
}

// ---------------------------------------------------------------- export

class SendLogTest : public LoggingTest {
 protected:
  void SetUp() override {
    LoggingTest::SetUp();
    // The user's download folder, as xdg-user-dirs records it, inside the test's own folder.
    config = fs::path(Application::persistentDataPath()).parent_path() / "config";
    downloads = (fs::path(Application::persistentDataPath()).parent_path() / "Downloads").string();
    // This folder lies beside the data folder, not in it, so the clean-up in LoggingTest does not
    // reach it.
    fs::remove_all(downloads);
    fs::create_directories(config);
    std::ofstream(config / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"" << downloads << "\"\n";
    const char* old = std::getenv("XDG_CONFIG_HOME");
    oldConfig = old ? std::optional<std::string>(old) : std::nullopt;
    // Set before any SendLog is created, so that the look-up finds the file written above and not
    // the user's real one.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  void TearDown() override {
    oldConfig ? setenv("XDG_CONFIG_HOME", oldConfig->c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(downloads);
    fs::remove_all(config);
    LoggingTest::TearDown();
  }
  // With a label, the export control also asks for the language's font (and warns
  // when the scene has no font table).
  SendLog* CreateSendLog(bool withLabel = false) {
    SendLog* s = GameObject::Create("Export")->AddComponent<SendLog>();
    if (withLabel) {
      label = GameObject::CreateWith<RectTransform>("Label")->AddComponent<Text>();
      // Has to be assigned before the frame below, because Start fills in the label.
      s->text = label;
    }
    world->RunFrame(0.02f);  // Start
    return s;
  }
  std::string Exported() const { return Read(downloads + "/Zelv.log"); }

  fs::path config;
  std::string downloads;
  std::optional<std::string> oldConfig;
  Text* label = nullptr;
};

TEST_F(SendLogTest, TheLabelTellsWhereTheExportGoesInTheCurrentLanguage) {
  // The language table of a fresh install (Russian), read before the label starts.
  LocalizationManager* table = LocalizationManager::Instance();
  table->LoadLocalizedText("Russian.xml");
  // The file is read on a worker thread; give it real time.
  for (int i = 0; i < 2000 && !table->isInitialized; ++i) {
    world->RunFrame(0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(table->isInitialized);
  SendLog* s = CreateSendLog(true);
  EXPECT_EQ(s->outputPath, downloads);
  EXPECT_EQ(s->logFilePath, LogPath());
  EXPECT_EQ(label->text(), "Папка экспорта журнала: " + downloads);

  // Scene files can hold both and wire the export button to SendLogFile.
  ASSERT_NE(ComponentRegistry::Find("Logging"), nullptr);
  ASSERT_NE(ComponentRegistry::Find("SendLog"), nullptr);
  EXPECT_NE(ComponentRegistry::Find("SendLog")->info->FindMethod("SendLogFile"), nullptr);

  // Works on the path text alone, so the Android rule can be checked on any platform: the part
  // from "Android" on gives way to "Download".
  EXPECT_EQ(SendLog::SharedDownloadFolder("/storage/emulated/0/Android/data/com.zelv.game/files"),
            "/storage/emulated/0/Download");
}

TEST_F(SendLogTest, EachExportReplacesTheCopyAndEndsWithItsOwnInformationLine) {
  CreateLogging();
  SendLog* s = CreateSendLog();
  const std::string info = "[" + kStamp + "][LOG] Журнал Zelv.log был экспортирован по пути: " + downloads + "/Zelv.log\n";
  s->SendLogFile();
  // The line announcing the export is in the copy as well as in the log, so the two files are
  // equal.
  EXPECT_EQ(Exported(), Read(LogPath()));
  EXPECT_EQ(Exported(), Header() + info);

  Debug::LogWarning("between");
  s->SendLogFile();
  EXPECT_EQ(Exported(), Read(LogPath()));
  // One header shows that the second export replaced the copy and did not append to it. The first
  // information line is there because it had become part of the log.
  EXPECT_EQ(Exported(), Header() + info + "[" + kStamp + "][WARNING] between\n" + info);
  EXPECT_EQ(std::distance(fs::directory_iterator(downloads), {}), 1);
}

TEST_F(SendLogTest, AFailedCopyIsLoggedAsAnExceptionAndWrittenToTheLog) {
  CreateLogging();
  SendLog* s = CreateSendLog();
  std::ofstream(downloads + "-file") << "x";
  // With a plain file in the folder's place the copy cannot be made, whatever rights the test runs
  // with.
  s->outputPath = downloads + "-file";  // a file where the folder should be
  testing::LogCapture seen;
  EXPECT_NO_THROW(s->SendLogFile());
  ASSERT_EQ(seen.Of(LogType::Exception).size(), 1u);
  EXPECT_NE(Read(LogPath()).find("][EXCEPTION] "), std::string::npos);
  // Its name differs from the downloads folder, so TearDown would leave it behind.
  fs::remove(downloads + "-file");
}

}  // namespace
}  // namespace zelv
