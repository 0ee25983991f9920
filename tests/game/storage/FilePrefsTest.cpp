/*
 * Checks a preferences store that holds its keys in a map in memory, loads that map from
 * Settings.xml at first use and writes the whole file again after a change. The tests go through
 * the static FilePrefs calls, then compare the raw bytes on disk, the captured log and the values
 * read back. NewProcess stands for a restart: it drops the loaded map, so that the next call has
 * to read the file. A test that wants its own file loaded therefore writes it before the first
 * call or before NewProcess, because later edits on disk are not seen.
 */
#include "game/storage/FilePrefs.h"

#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "engine/formats/AtomicFile.h"
#include "support/FileFaults.h"

namespace zelv {
namespace {

class FilePrefsTest : public testing::StoreTest {
 protected:
  static std::string Path() { return DataFile("Settings.xml"); }
  // Builds the exact bytes expected on disk: the declaration, a line break and the children, all
  // as UTF-16 behind a byte-order mark. Comparing whole files also pins the indentation, the blank
  // before "/>" and the final line break.
  static std::string Document(const std::string& children) {
    return Utf16("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n" + children);
  }
};

TEST_F(FilePrefsTest, FreshInstallReadsDefaultsAndCreatesTheFileAtTheFirstSet) {
  for (const char* key : {"RenderDistance", "FOV", "Sensitivity", "language", "Volume_Horn", "EnableFPS", "aniso"})
    EXPECT_FALSE(FilePrefs::HasKey(key)) << key;
  EXPECT_EQ(FilePrefs::GetInt("FOV", 0), 0);
  EXPECT_EQ(FilePrefs::GetInt("aniso", 16), 16);
  EXPECT_EQ(FilePrefs::GetFloat("Volume_Horn", 0.75f), 0.75f);
  EXPECT_EQ(FilePrefs::GetString("language", "Russian"), "Russian");
  EXPECT_EQ(FilePrefs::FilePath(), Path());
  EXPECT_TRUE(std::filesystem::is_directory(Application::persistentDataPath()));  // made at first use
  // The reads above make the folder, but the file waits for the first change.
  EXPECT_FALSE(Exists(Path()));

  FilePrefs::SetInt("FOV", 60);
  EXPECT_EQ(ReadBytes(Path()), Document("<Settings>\n  <FOV value=\"60\" />\n</Settings>\n"));
  EXPECT_TRUE(log.messages.empty());
}

// The file is complete when Set returns; the flush to the disk waits for the
// background (or for the app leaving the foreground, which asks for it).
TEST_F(FilePrefsTest, ChangesAreFlushedToTheDiskOnDemand) {
  FilePrefs::SetInt("FOV", 60);
  StatisticSystem::SetInt("Passengers", 3);
  EXPECT_GE(AtomicFile::PendingFlushes(), 1u);
  // One call clears the pending flushes of both files, Statistic.xml included: the count belongs
  // to AtomicFile and not to one store.
  FilePrefs::Flush();
  EXPECT_EQ(AtomicFile::PendingFlushes(), 0u);
  NewProcess();
  EXPECT_EQ(FilePrefs::GetInt("FOV", 0), 60);
  EXPECT_EQ(StatisticSystem::GetInt("Passengers", 0), 3);
}

TEST_F(FilePrefsTest, FileIsRewrittenWholeInMapOrderAfterEveryChange) {
  FilePrefs::SetInt("RenderDistance", 500);
  FilePrefs::SetFloat("Volume_Horn", 0.5f);
  FilePrefs::SetString("language", "Русский");
  FilePrefs::SetInt("RenderDistance", -700);  // a replaced key keeps its place
  EXPECT_EQ(ReadBytes(Path()), Document("<Settings>\n"
                                        "  <RenderDistance value=\"-700\" />\n"
                                        "  <Volume_Horn value=\"0.5\" />\n"
                                        "  <language value=\"Русский\" />\n"
                                        "</Settings>\n"));
  // Removing a key gives up its place, and a new key goes to the end: FOV lands after language,
  // not where Volume_Horn stood.
  FilePrefs::DeleteKey("Volume_Horn");
  FilePrefs::SetInt("FOV", 60);
  EXPECT_EQ(ReadBytes(Path()), Document("<Settings>\n"
                                        "  <RenderDistance value=\"-700\" />\n"
                                        "  <language value=\"Русский\" />\n"
                                        "  <FOV value=\"60\" />\n"
                                        "</Settings>\n"));
  FilePrefs::DeleteKeysBySubstring("");
  EXPECT_FALSE(FilePrefs::HasKey("FOV"));
  // An emptied store still leaves a well-formed document, a root closed in itself. The file is not
  // removed.
  EXPECT_EQ(ReadBytes(Path()), Document("<Settings />\n"));
  // Gives DeleteAll something to remove. Without it the file would already hold the expected text
  // and the check would prove nothing.
  FilePrefs::SetInt("FOV", 1);
  FilePrefs::DeleteAll();
  EXPECT_EQ(ReadBytes(Path()), Document("<Settings />\n"));
}

TEST_F(FilePrefsTest, FloatsAreWrittenAndReadInTheCurrentCulture) {
  struct Case {
    const char* culture;
    float value;
    const char* text;
  };
  const Case cases[] = {
      {"C", 0.5f, "0.5"}, {"de_DE", 0.5f, "0,5"}, {"ru_RU", 0.75f, "0,75"}, {"C", 1e-5f, "1E-05"}, {"de_DE", -1e-5f, "-1E-05"},
  };
  for (const Case& c : cases) {
    // Both the folder and the map in memory have to go, or a case could read the value saved under
    // the culture before it.
    std::filesystem::remove_all(Application::persistentDataPath());
    NewProcess();
    ASSERT_TRUE(Culture::SetCurrentByName(c.culture));
    FilePrefs::SetFloat("Volume_Horn", c.value);
    // GetString returns the stored text as it is, which shows that the number is formatted at the
    // time of the Set: 0.5 became "0,5" under de_DE.
    EXPECT_EQ(FilePrefs::GetString("Volume_Horn"), c.text);
    NewProcess();
    // The default of 9 matches no case, so a failed parse cannot pass for a value read back. The
    // culture set above is still in force after NewProcess.
    EXPECT_EQ(FilePrefs::GetFloat("Volume_Horn", 9.0f), c.value) << c.text;
  }
  // No culture is forced: a decimal-comma file read under a decimal-point
  // culture sees the comma as a group separator.
  ASSERT_TRUE(Culture::SetCurrentByName("de_DE"));
  FilePrefs::SetFloat("Volume_Doors", 0.5f);
  NewProcess();
  Culture::SetCurrent(Culture::Invariant());
  // "0,5" loses its comma and reads as 05, which is 5. A refused number would have given the
  // default, 9.
  EXPECT_EQ(FilePrefs::GetFloat("Volume_Doors", 9.0f), 5.0f);
}

TEST_F(FilePrefsTest, UnparseableNumbersGiveTheDefaultAndKeepTheirText) {
  // An integer must fit 32 bits and have no fraction, though blanks around it are allowed: " 7 "
  // gives 7, while "2147483648", one past the maximum, gives the default 42. The lowest value is
  // spelled as a subtraction because 2147483648 by itself does not fit an int.
  const std::pair<const char*, int> cases[] = {
      {"0.5", 42}, {" 7 ", 7}, {"2147483647", 2147483647}, {"2147483648", 42}, {"-2147483648", -2147483647 - 1},
      {"", 42},    {"seven", 42}};
  for (auto [text, expected] : cases) {
    FilePrefs::SetString("FOV", text);
    EXPECT_EQ(FilePrefs::GetInt("FOV", 42), expected) << "'" << text << "'";
    // A failed GetInt leaves the stored text alone, so the same key can still be read as a string.
    EXPECT_EQ(FilePrefs::GetString("FOV"), text);
  }
  FilePrefs::SetString("Volume_Horn", "loud");
  EXPECT_EQ(FilePrefs::GetFloat("Volume_Horn", 0.25f), 0.25f);
}

TEST_F(FilePrefsTest, AnyTextSurvivesASaveAndANewProcess) {
  // An XML reader turns a raw line break or tab inside an attribute into a blank, so these two
  // survive only when written as character references. The emoji takes two UTF-16 units, which
  // tests the conversion both ways.
  const std::string tricky = "say \"hi\" & <b>'x'</b>\nzweite Zeile\tТабуляция ё 😀";
  FilePrefs::SetString("language", tricky);
  FilePrefs::SetString("shadowQuality", "");
  NewProcess();
  EXPECT_EQ(FilePrefs::GetString("language"), tricky);
  EXPECT_TRUE(FilePrefs::HasKey("shadowQuality"));
  EXPECT_EQ(FilePrefs::GetString("shadowQuality", "x"), "");
}

TEST_F(FilePrefsTest, LoadsEveryValueElementWhateverTheRootDepthOrEncoding) {
  // The root is not called Settings and Markers sits one level deeper, so the loader cannot rely
  // on either. What makes an element a key is its value attribute: "other" on NoValue does not
  // count, and "extra" on Markers does no harm.
  const std::string body =
      "<Config>\n"
      "  <FOV value=\"70\"/>\n"
      "  <Section><Markers value=\"1\" extra=\"x\"/></Section>\n"
      "  <NoValue other=\"1\"/>\n"
      "  <Empty/>\n"
      "  <FOV value=\"80\"/>\n"
      "</Config>\n";
  // The same document three times: as marked UTF-16, as declared UTF-8 and with no declaration at
  // all.
  const std::string files[] = {Utf16("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n" + body),
                               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body, body};
  for (const std::string& file : files) {
    WriteBytes(Path(), file);
    NewProcess();
    EXPECT_EQ(FilePrefs::GetInt("FOV", 0), 80);  // the later duplicate wins
    EXPECT_EQ(FilePrefs::GetInt("Markers", 0), 1);
    EXPECT_FALSE(FilePrefs::HasKey("NoValue"));
    EXPECT_FALSE(FilePrefs::HasKey("Empty"));
    EXPECT_FALSE(FilePrefs::HasKey("Config"));
    EXPECT_EQ(ReadBytes(Path()), file);  // loading writes nothing
  }
  EXPECT_TRUE(log.messages.empty());

  // The declaration is honoured: "Русский" in windows-1251.
  const std::string cp1251 = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                             "<Settings><language value=\"\xD0\xF3\xF1\xF1\xEA\xE8\xE9\"/></Settings>";
  WriteBytes(Path(), cp1251);
  NewProcess();
  EXPECT_EQ(FilePrefs::GetString("language"), "Русский");
  // The file stays in its old encoding until a change rewrites it.
  EXPECT_EQ(ReadBytes(Path()), cp1251);
  EXPECT_TRUE(log.messages.empty());
}

TEST_F(FilePrefsTest, DeletingAnAbsentKeyWritesNothingButSubstringDeletionAlwaysSaves) {
  const std::string handWritten = "<Settings>   <FOV value=\"60\"/><Mirrors value=\"1\"/></Settings>";
  // No NewProcess is needed here: nothing has touched the store yet, so the DeleteKey below is
  // what loads this file.
  WriteBytes(Path(), handWritten);
  FilePrefs::DeleteKey("Nothing");
  EXPECT_EQ(ReadBytes(Path()), handWritten);
  // Matches no key but saves all the same. The hand-made spacing giving way to the standard layout
  // is how the test tells a save from no save.
  FilePrefs::DeleteKeysBySubstring("Nothing");
  EXPECT_EQ(ReadBytes(Path()),
            Document("<Settings>\n  <FOV value=\"60\" />\n  <Mirrors value=\"1\" />\n</Settings>\n"));
  FilePrefs::DeleteKeysBySubstring("rror");  // ordinal and case-sensitive
  FilePrefs::DeleteKeysBySubstring("fov");
  EXPECT_EQ(ReadBytes(Path()), Document("<Settings>\n  <FOV value=\"60\" />\n</Settings>\n"));
}

TEST_F(FilePrefsTest, TheMapIsTheTruthAfterLoading) {
  FilePrefs::SetInt("FOV", 60);
  std::filesystem::remove(Path());
  EXPECT_EQ(FilePrefs::GetInt("FOV", 0), 60);
  EXPECT_TRUE(FilePrefs::HasKey("FOV"));
  EXPECT_FALSE(Exists(Path()));  // reads never write

  // Plants a competing edit: FOV is 90 on disk against 60 in the map, and Edited is a key the map
  // does not have.
  WriteBytes(Path(), Document("<Settings>\n  <FOV value=\"90\" />\n  <Edited value=\"1\" />\n</Settings>\n"));
  EXPECT_EQ(FilePrefs::GetInt("FOV", 0), 60);  // nor read
  FilePrefs::SetInt("Sensitivity", 10);        // and an edit made meanwhile is lost
  NewProcess();
  EXPECT_EQ(FilePrefs::GetInt("FOV", 0), 60);
  EXPECT_FALSE(FilePrefs::HasKey("Edited"));
}

TEST_F(FilePrefsTest, ADamagedFileIsKeptAsideAndWhatCouldBeReadStays) {
  const std::string whole = Document("<Settings>\n  <FOV value=\"60\" />\n  <language value=\"English\" />\n"
                                     "  <Mirrors value=\"1\" />\n</Settings>\n");
  struct Case {
    const char* what;
    std::string bytes;
    // The keys that must survive the load. A list that is not empty has to include FOV, because
    // the last HasKey check of the loop relies on it.
    std::vector<std::string> kept;
  };
  const std::string all3 = "<FOV value=\"60\"/><language value=\"English\"/><Mirrors value=\"1\"/>";
  std::string unclosed = "<Settings>";
  for (int i = 0; i < 50000; ++i) unclosed += "<a>";  // 150 KB that crashed every start
  std::string huge = "<Settings>" + all3 + "</Settings>";
  // Blanks after the root keep the document well formed, and the length comes out exactly one byte
  // over the cap, so size alone is the ground for refusing it.
  huge += std::string(PersistentStore::kMaxFileBytes + 1 - huge.size(), ' ');
  // The first case looks for "Mirrors" in the UTF-16 bytes, with the mark of the search text
  // dropped by substr(2), and keeps 6 bytes of it, which is three characters. The file thus ends
  // in "<Mir": the two elements before it are complete and the third is not.
  const Case cases[] = {
      {"cut off inside the third element", whole.substr(0, whole.find(Utf16("Mirrors").substr(2)) + 6),
       {"FOV", "language"}},
      {"zero length, as after a power cut during an in-place write", "", {}},
      {"not XML", "garbage \x01\x02", {}},
      {"50,000 unclosed nested elements", unclosed, {}},
      {"over the size cap: not even read", huge, {}},
      // Saved as they were read, these would lose every letter for good.
      {"declared in an encoding the game cannot read", "<?xml version=\"1.0\" encoding=\"x-klingon\"?><Settings>" + all3 + "</Settings>",
       {"FOV", "language", "Mirrors"}},
      {"windows-1251 bytes with no declaration",
       "<Settings>" + all3 + "<Name value=\"\xC8\xE2\xE0\xED\"/></Settings>", {"FOV", "language", "Mirrors"}},
      {"an element name the writer refuses", "<Settings>" + all3 + "<\xC3\x97 value=\"1\"/></Settings>",
       {"FOV", "language", "Mirrors"}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Application::persistentDataPath());
    WriteBytes(Path(), c.bytes);
    NewProcess();
    // The counts below are for one case, so messages from the case before have to go.
    log.messages.clear();

    // The first HasKey loads the file and the other two use the map, so one warning is due, not
    // three.
    for (const char* key : {"FOV", "language", "Mirrors"}) {
      bool expected = std::find(c.kept.begin(), c.kept.end(), key) != c.kept.end();
      EXPECT_EQ(FilePrefs::HasKey(key), expected) << c.what << ": " << key;
    }
    ASSERT_EQ(log.Of(LogType::Warning).size(), 1u) << c.what;
    ASSERT_EQ(PersistentStore::DamagedCopies(Path()).size(), 1u) << c.what;
    // The warning has to contain the path of the copy, so that whoever reads the log can find it.
    EXPECT_NE(log.Of(LogType::Warning)[0].find(PersistentStore::DamagedCopies(Path())[0]), std::string::npos)
        << log.Of(LogType::Warning)[0];
    EXPECT_EQ(NewestDamagedCopy(Path()), c.bytes) << c.what;

    // The store goes on, and the file it writes now is sound.
    FilePrefs::SetInt("Sensitivity", 10);
    NewProcess();
    EXPECT_EQ(FilePrefs::GetInt("Sensitivity", 0), 10) << c.what;
    EXPECT_EQ(FilePrefs::HasKey("FOV"), !c.kept.empty()) << c.what;
    // Still one after the restart: the file written by SetInt loaded without a new complaint.
    EXPECT_EQ(log.Of(LogType::Warning).size(), 1u) << c.what;
  }
}

TEST_F(FilePrefsTest, SeveralDamagedFilesAreKeptTheNewestFew) {
  // Three rounds more than the number of copies kept, so that old ones, the planted .bad file
  // among them, have to be dropped.
  const size_t rounds = PersistentStore::kKeptDamagedCopies + 3;
  WriteBytes(Path() + ".bad", "a copy kept by an earlier version");
  for (size_t i = 0; i < rounds; ++i) {
    WriteBytes(Path(), "garbage " + std::to_string(i));
    NewProcess();
    // This read sets off the load, which puts the file aside. Without it the next round would
    // simply overwrite the garbage.
    EXPECT_FALSE(FilePrefs::HasKey("FOV"));
    EXPECT_EQ(NewestDamagedCopy(Path()), "garbage " + std::to_string(i));
  }
  auto copies = PersistentStore::DamagedCopies(Path());
  ASSERT_EQ(copies.size(), PersistentStore::kKeptDamagedCopies);
  // The copies are listed oldest first. With three rounds too many, the first one kept is "garbage
  // 3" and the last carries the number rounds - 1.
  for (size_t i = 0; i < copies.size(); ++i) {
    EXPECT_EQ(ReadBytes(copies[i]), "garbage " + std::to_string(rounds - copies.size() + i)) << copies[i];
  }
  EXPECT_FALSE(Exists(Path() + ".bad")) << "the oldest go first";
}

TEST_F(FilePrefsTest, AFailedSaveKeepsThePreviousFileAndTheNewValue) {
  FilePrefs::SetString("language", "Russian");
  const std::string before = ReadBytes(Path());
  const std::string big(4000, 'x');
  {
    // The 4000 letters take 8000 bytes in UTF-16, so a limit 100 bytes above the old size stops
    // the write partway. The inner block ends the limit before the store has to save again.
    testing::FileSizeLimit limit(before.size() + 100);  // the new file dies halfway
    FilePrefs::SetString("shadowQuality", big);
  }
  EXPECT_EQ(ReadBytes(Path()), before);
  EXPECT_EQ(FilePrefs::GetString("shadowQuality"), big);
  auto errors = log.Of(LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Не удалось сохранить файл настроек: ", 0), 0u) << errors[0];
  // A single entry in the folder means that no half-written file was left beside the old one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Application::persistentDataPath()), {}), 1);

  FilePrefs::SetInt("FOV", 60);  // the next successful save writes the kept value too
  NewProcess();
  EXPECT_EQ(FilePrefs::GetString("shadowQuality"), big);
  EXPECT_EQ(FilePrefs::GetString("language"), "Russian");
}

TEST_F(FilePrefsTest, AKeyThatCannotBeAnElementNameLivesOnlyInMemory) {
  FilePrefs::SetInt("FOV", 60);
  // XML allows no blank in an element name, so this key cannot be written to the file.
  FilePrefs::SetFloat("Volume_My Tram", 0.5f);  // a vehicle object named with a space
  FilePrefs::SetFloat("Volume_My Tram", 0.25f);
  EXPECT_EQ(FilePrefs::GetFloat("Volume_My Tram", 1.0f), 0.25f);
  ASSERT_EQ(log.Of(LogType::Error).size(), 1u);  // once, not at every slider step
  EXPECT_NE(log.Of(LogType::Error)[0].find("Volume_My Tram"), std::string::npos);
  // The save goes through without the unwritable key: one bad name must not keep the other
  // settings from the disk.
  FilePrefs::SetInt("Sensitivity", 10);
  NewProcess();
  EXPECT_EQ(FilePrefs::GetInt("FOV", 0), 60);
  EXPECT_EQ(FilePrefs::GetInt("Sensitivity", 0), 10);
  EXPECT_FALSE(FilePrefs::HasKey("Volume_My Tram"));
}

}  // namespace
}  // namespace zelv
