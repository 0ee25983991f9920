/*
 * Keeps the lists of store keys in step with the code and scene data that use them. One test scans
 * the source tree as text and looks up the literal keys it finds, another checks the form of the
 * list entries themselves, and the last seeds an empty store and reads it back as a restarted game
 * would. The scan needs the source tree at run time, found through the assets folder, while the
 * seeding test works on the stores' data folder and resets them between steps.
 */
#include "game/storage/StoreKeys.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "StoreTestSupport.h"

namespace zelv {
namespace {

namespace fs = std::filesystem;

// The assets folder must lie directly in the source root and its path must not end in a slash,
// since parent_path() would then only strip the slash and "game" and "app" would not be found.
fs::path SourceRoot() { return fs::path(ZELV_DEFAULT_ASSETS_DIR).parent_path(); }

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Join(const std::set<std::string>& s) {
  std::string out;
  for (const auto& x : s) out += "\n  " + x;
  return out;
}

// Every file below `folder` of the source tree whose name ends in one of `exts`.
template <class F>
void ForEachFile(const char* folder, std::initializer_list<const char*> exts, F f) {
  // recursive_directory_iterator throws on a missing folder, so one is skipped instead. The check
  // that anything was found at all catches the case where every folder is missing.
  if (!fs::exists(SourceRoot() / folder)) return;
  for (const auto& e : fs::recursive_directory_iterator(SourceRoot() / folder)) {
    for (const char* ext : exts) {
      if (e.path().extension() == ext) f(e.path(), ReadAll(e.path()));
    }
  }
}

// Works on text, not on parsed code: only a string literal as the first argument is matched.
// StatisticSystem::SetFloat("Probeg_" + model, km) gives the key "Probeg_" with the plus sign
// captured, which marks it as joined.
TEST(StoreKeysTest, EveryKeyTheGameNamesIsOnItsList) {
  // A literal key handed to a store, optionally followed by "+ name".
  const std::regex call(R"re(\b(FilePrefs|StatisticSystem)::\w+\(\s*"([^"]*)"\s*(\+)?)re");
  // The settings screen's toggle list names its keys in scene data.
  const std::regex sceneKey(R"re("settingName"\s*:\s*"([^"]*)")re");
  std::set<std::string> unknown;
  int found = 0;
  auto check = [&](std::span<const StoreKey> list, const std::string& key, bool joined, const fs::path& where) {
    ++found;
    // A joined key is only the start of the real one, so it is not looked up as a whole key. It
    // passes only if an entry marked as a prefix has exactly that name.
    const StoreKey* k = joined ? nullptr : StoreKeys::Find(list, key);
    if (joined) {
      for (const StoreKey& e : list) {
        if (e.prefix && e.name == key) k = &e;
      }
    }
    // The set merges repeats of one key in one file and sorts the report.
    if (!k) unknown.insert(key + (joined ? " + ..." : "") + " (" + where.filename().string() + ")");
  };
  for (const char* folder : {"game", "app"}) {
    ForEachFile(folder, {".cpp", ".h"}, [&](const fs::path& p, const std::string& text) {
      // The iterator keeps references into `text` and to the regex, so both must outlive the loop.
      for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
        const bool settings = (*it)[1] == "FilePrefs";
        check(settings ? StoreKeys::Settings() : StoreKeys::Statistics(), (*it)[2], (*it)[3].matched, p);
      }
    });
  }
  ForEachFile("assets", {".json"}, [&](const fs::path& p, const std::string& text) {
    for (std::sregex_iterator it(text.begin(), text.end(), sceneKey), end; it != end; ++it)
      check(StoreKeys::Settings(), (*it)[1], false, p);
  });
  // Without this, a scan that matched nothing would leave `unknown` empty and the test would pass.
  EXPECT_GT(found, 0) << "the scan found no store calls at all; have the stores been renamed?";
  EXPECT_TRUE(unknown.empty()) << "keys used but not on their list in game/storage/StoreKeys.cpp:" << Join(unknown);
}

TEST(StoreKeysTest, ListedKeysAreDistinctElementNamesWithValuesOfTheirForm) {
  // A key becomes an XML element name in the store file, as in <SmoothMove value="2" />, so it may
  // not start with a digit or contain spaces.
  const std::regex elementName(R"re([A-Za-z_][A-Za-z0-9._-]*)re");
  for (auto list : {StoreKeys::Settings(), StoreKeys::Statistics()}) {
    std::set<std::pair<std::string, bool>> seen;
    for (const StoreKey& k : list) {
      SCOPED_TRACE(std::string(k.name));
      EXPECT_TRUE(std::regex_match(std::string(k.name), elementName));
      // The pair lets one name stand once as a whole key and once as a prefix; only the same name
      // in the same role counts as a duplicate.
      EXPECT_TRUE(seen.insert({std::string(k.name), k.prefix}).second) << "listed twice";
      EXPECT_FALSE(k.usedBy.empty());
      if (!k.freshInstall) continue;
      EXPECT_FALSE(k.prefix) << "a fresh-install value needs a whole key";
      const char* first = k.freshInstall;
      const char* last = first + std::strlen(first);
      if (k.kind == StoreValueKind::Float) {
        float v;
        // from_chars stops at the first character that does not belong to the number and ignores
        // the locale. "0.75" is read to its end, but "0,75" would stop at the comma and fail, so
        // listed floats need a decimal point.
        EXPECT_EQ(std::from_chars(first, last, v).ptr, last);
      } else if (k.kind != StoreValueKind::Text) {
        int v;
        EXPECT_EQ(std::from_chars(first, last, v).ptr, last);
      }
    }
  }
}

// A suite of its own, because gtest does not let TEST and TEST_F share a suite name.
class StoreKeysSeedTest : public testing::StoreTest {};

TEST_F(StoreKeysSeedTest, AFreshInstallStartsOnTheScreensDefaultsAndKeepsWhatIsThere) {
  // Under a decimal-comma culture, as a Russian phone runs.
  ASSERT_TRUE(Culture::SetCurrentByName("ru_RU"));
  FilePrefs::SetInt("FOV", 75);  // the player chose already
  StoreKeys::SeedFreshInstall();
  // Drops what the stores hold in memory, so the values below come from the file that seeding
  // wrote.
  NewProcess();
  struct Case {
    const char* key;
    float expected;
  };
  for (const Case& c : {Case{"FOV", 75}, Case{"RenderDistance", 500}, Case{"Sensitivity", 10},
                        Case{"DisableVegetation", 3}, Case{"Mirrors", 1}}) {
    EXPECT_EQ(FilePrefs::GetInt(c.key, 0), c.expected) << c.key;
  }
  for (const Case& c : {Case{"Volume_Horn", 1}, Case{"Volume_Doors", 1}, Case{"Volume_T3SU", 0.75f}}) {
    EXPECT_EQ(FilePrefs::GetFloat(c.key, 0), c.expected) << c.key;
  }
  // The float is stored with the culture's decimal comma, and GetFloat above still reads it as
  // 0.75 under the same culture.
  EXPECT_EQ(FilePrefs::GetString("Volume_T3SU"), "0,75");
  // Keys without a fresh-install value stay absent (an absent "Markers" means something).
  EXPECT_FALSE(FilePrefs::HasKey("Markers"));
  EXPECT_FALSE(FilePrefs::HasKey("language"));

  // Nothing missing: nothing written.
  const std::string before = ReadBytes(FilePrefs::FilePath());
  // The store stays loaded, with no NewProcess() here, so it still knows every key. If seeding
  // wrote anything, the file would reappear.
  fs::remove(FilePrefs::FilePath());
  StoreKeys::SeedFreshInstall();
  EXPECT_FALSE(Exists(FilePrefs::FilePath())) << "seeding wrote although no key was missing";
  // Shows that there was a file to remove, since ReadBytes gives an empty string for a missing
  // one.
  EXPECT_FALSE(before.empty());
}

}  // namespace
}  // namespace zelv
