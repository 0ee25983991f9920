/*
 * Runs the program with chosen arguments and judges it from outside, by exit status, output
 * streams and the files it leaves. The first two tests cover number parsing: refused values end
 * with 64 before anything runs, accepted ones give an exact frame count. The ProgramFailuresTest
 * cases prepare a folder with a broken scene, an unusable data path or a damaged settings file,
 * and check what the program reports and whether it goes on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/formats/Xml.h"
#include "engine/platform/Application.h"
#include "game/storage/PersistentStore.h"
#include "support/ProgramRun.h"

namespace zelv {
namespace {

using testing::RunProgram;

// Each of these once ran 0 frames, the default, or a clipped value, and ended
// with 0. Now each ends at once with 64 and a message naming the option.
TEST(CommandLineTest, WrongNumbersEndWith64AndSaySo) {
  // Each row pairs arguments with text the error output must contain. Some values are wrong only
  // by size: 4294967296 is one more than the largest 32-bit unsigned number. Others, such as
  // "inf", "nan", " 10" and "0x10", are forms that C's strtod accepts. Two rows combine a duration
  // with a tiny frame time, where the quotient is the problem: 1000 s at 1e-9 s asks for 1e12
  // frames.
  const struct {
    std::vector<std::string> args;
    std::string mentions;
  } cases[] = {
      {{"--seconds", "4e7"}, "--seconds"},
      {{"--seconds", "inf"}, "--seconds needs a number of seconds"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--seconds", "10s"}, "\"10s\""},
      {{"--seconds", " 10"}, "--seconds"},
      {{"--seconds", "0x10"}, "--seconds"},
      {{"--frames", "3000000000"}, "--frames"},
      {{"--frames", "2.5"}, "--frames"},
      {{"--frames", "-3"}, "--frames"},
      {{"--size", "12abcx720"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "1280x"}, "--size"},
      {{"--size", "0x720"}, "--size"},
      {{"--size", "99999x720"}, "--size"},
      {{"--quality", "6"}, "--quality"},
      {{"--quality", "2.5"}, "--quality"},
      {{"--seed", "4294967296"}, "--seed"},
      {{"--seed", "-1"}, "--seed"},
      {{"--frame-time", "0"}, "--frame-time"},
      {{"--frame-time", "1e-30", "--seconds", "1"}, "frames"},
      {{"--seconds", "1000", "--frame-time", "1e-9"}, "frames"},
      {{"--frames"}, "--frames needs a value"},
      {{"--headless", "--screenshot", "shot.png"}, "--headless draws none"},
      {{"--keys", "3000000000:c", "--headless"}, "--keys"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    // Names the row in a failure, since all rows share the same checks.
    SCOPED_TRACE(line);
    auto r = RunProgram(c.args);
    EXPECT_EQ(r.exitCode, 64) << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    // A run prints its frame count to standard output, so empty output shows that none took place.
    EXPECT_EQ(r.out, "") << "nothing ran";
  }
}

TEST(CommandLineTest, NumbersInRangeRunTheirFrames) {
  // The frame count is the duration divided by the frame time: 0.05 / 0.01 = 5 and 0.1 / 0.05 = 2.
  // The last row also shows that a plus sign and an exponent are accepted. The colon and space in
  // the expected text keep ": 3 frames" from matching a count of 13.
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--frames", "3"}, ": 3 frames"},
      {{"--seconds", "0.05", "--frame-time", "0.01"}, ": 5 frames"},
      {{"--seconds", "+0.1", "--frame-time", "5e-2"}, ": 2 frames"},
  };
  for (const auto& c : cases) {
    // A fixed scene and seed leave the number options as the only difference between rows.
    std::vector<std::string> args = {"--headless", "--scene", "FirstMap", "--seed", "7"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = RunProgram(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
}


namespace fs = std::filesystem;

// Gives each test an empty folder named after it, below the data path of the test process. The
// test entry deletes its folder at the end, so no teardown is needed here.
class ProgramFailuresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(Application::persistentDataPath()) / "program-failures" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
    // statement, so the file is complete before the program starts.
    std::ofstream(p, std::ios::binary) << text;
  }
  fs::path dir;
};

// Logging starts before the first scene, so a scene that fails to load is in
// the log file the player can export, not only on a terminal nobody watches.
TEST_F(ProgramFailuresTest, ASceneThatFailsToLoadReachesTheLogFile) {
  const fs::path assets = dir / "assets", data = dir / "data";
  // The run below passes no scene name, so the program has to find the broken scene through this
  // list.
  Write(assets / "scenes/BuildList.json", R"({"scenes": [{"name": "Broken", "file": "scenes/Broken.json"}]})");
  Write(assets / "scenes/Broken.json", R"({"objects": [{"name": "A", "components": [{"component": "NoSuchThing"}]}]})");
  auto r = testing::RunProgram({"--headless", "--frames", "2", "--assets-dir", assets.string(), "--data-dir", data.string()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("NoSuchThing"), std::string::npos) << r.err;
  const std::string log = testing::ReadWhole(data / "Zelv.log");
  EXPECT_NE(log.find("Логирование началось: "), std::string::npos) << log;
  // The entry must name the file, the object and the component type, which is what someone needs
  // to find the fault in a scene.
  EXPECT_NE(log.find("][ERROR] scenes/Broken.json: object \"A\": unknown component type \"NoSuchThing\""), std::string::npos)
      << log;
}

TEST_F(ProgramFailuresTest, UnwritableDataFolderIsNamedAndTheRunGoesOnWithStatus6) {
  // A regular file in place of the parent folder makes creating the data folder fail whatever the
  // user's permissions are.
  Write(dir / "a-file", "not a folder");
  const std::string data = (dir / "a-file" / "Zelv").string();
  auto r = testing::RunProgram({"--headless", "--scene", "FirstMap", "--frames", "3", "--data-dir", data});
  EXPECT_EQ(r.exitCode, 6) << r.err;
  EXPECT_NE(r.err.find("the data folder " + data + " cannot be written"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find(": 3 frames"), std::string::npos) << "the game still ran: " << r.out;
}

// The file that once crashed every start: the game keeps it aside, starts with
// the defaults, runs, and writes a sound file.
TEST_F(ProgramFailuresTest, AGameStartedOnADamagedSettingsFileKeepsItAsideAndRuns) {
  const fs::path data = dir / "data";
  // One readable entry, then 50000 nested elements that are never closed: a reader that recurses
  // per element would go 50000 levels deep.
  std::string damaged = "<Settings><language value=\"English\"/>";
  for (int i = 0; i < 50000; ++i) damaged += "<a>";
  Write(data / "Settings.xml", damaged);
  auto r = testing::RunProgram({"--headless", "--frames", "30", "--data-dir", data.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(": 30 frames"), std::string::npos) << r.out;
  auto copies = PersistentStore::DamagedCopies((data / "Settings.xml").string());
  // Stops the test here if there is no copy, because the checks below index `copies[0]`.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(testing::ReadWhole(copies[0]), damaged);
  EXPECT_NE(r.err.find(copies[0]), std::string::npos) << "the warning names the copy: " << r.err;
  EXPECT_NE(testing::ReadWhole(data / "Zelv.log").find(copies[0]), std::string::npos);
  // The settings file is read again after the run: it must now be well formed and still hold the
  // language from before the damage.
  const XmlValueElements now = Xml::ReadValueElements(testing::ReadWhole(data / "Settings.xml"));
  EXPECT_TRUE(now.wellFormed) << now.error;
  ASSERT_FALSE(now.entries.empty());
  EXPECT_EQ(now.entries[0], (std::pair<std::string, std::string>{"language", "English"})) << "what could be read stays";
}

}  // namespace
}  // namespace zelv
