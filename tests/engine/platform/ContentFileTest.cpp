// The content files read the same from a folder and from a ZIP archive laid out as an
// APK: the same names, the same refusals, the same bytes, from any thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/ContentFile.h"
#include "support/ZipBuilder.h"

namespace zelv {
namespace {

namespace fs = std::filesystem;

const std::string kScene = "{\"objects\": []}";
const std::string kBig(5000, 'x');

// The parameter picks the root: false reads from the folder, true from the archive. Both hold the
// same content files, so one set of expectations serves for the two.
class ContentFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // For a parameterised test this name is the test's name, a slash and the parameter's, so each
    // run gets a directory of its own, two levels deep. It is emptied first, because files of an
    // earlier run may still be there.
    dir = fs::path(Application::persistentDataPath()).parent_path() / "content" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir / "folder" / "scenes");
    Write(dir / "folder" / "scenes" / "A.json", kScene);
    Write(dir / "folder" / "Big.bin", kBig);
    // This lies one level above the root, and the archive has its twin beside "assets/".
    // "../outside.txt" therefore names a file that exists, and its refusal comes from the rule
    // about the root, not from a missing file.
    Write(dir / "outside.txt", "not content");
    test::ZipBuilder zip;
    zip.Folder("assets/").Folder("assets/scenes/").File("assets/scenes/A.json", kScene).File("assets/Big.bin", kBig);
    zip.File("outside.txt", "not content");
    Write(dir / "Game.apk", zip.Build());
    // The folder root is set in archive runs too, so the archive has to take precedence over it.
    // The path Describe gives shows which one is in use.
    Application::SetAssetsPath((dir / "folder").string());
    if (archive()) {
      std::string error;
      ASSERT_TRUE(ContentFile::UseArchive((dir / "Game.apk").string(), &error)) << error;
    }
  }
  void TearDown() override {
    ContentFile::UseArchive("");
    Application::SetAssetsPath("");
  }
  bool archive() const { return GetParam(); }
  // The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
  // anything opens the file.
  static void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

  fs::path dir;
};

TEST_P(ContentFileTest, NamesReadTheSameBytesOrAreRefusedWithTheirPlace) {
  const struct {
    std::string name;
    std::string bytes;      // what it reads, when it does
    bool readable;
    std::string mentions;   // in the error, when it does not
  } cases[] = {
      {"scenes/A.json", kScene, true, ""},
      {"./scenes//A.json", kScene, true, ""},
      {"scenes/../scenes/A.json", kScene, true, ""},
      {"scenes/Missing.json", "", false, "Missing.json"},
      {"scenes", "", false, "scenes"},               // a folder is no file
      {"../outside.txt", "", false, "outside.txt"},  // nothing above the root
      {"", "", false, "not a name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The text put in beforehand shows that a refused read empties the output instead of leaving
    // old bytes in it.
    std::string bytes = "left over", error;
    EXPECT_EQ(ContentFile::ReadAll(c.name, bytes, &error), c.readable) << error;
    EXPECT_EQ(ContentFile::Exists(c.name), c.readable);
    if (c.readable) {
      EXPECT_EQ(bytes, c.bytes);
      uint64_t size = 0;
      EXPECT_TRUE(ContentFile::Size(c.name, size));
      EXPECT_EQ(size, c.bytes.size());
    } else {
      EXPECT_EQ(bytes, "");
      EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
  }
  // Messages say where a name is read from.
  const std::string place = ContentFile::Describe("scenes/A.json");
  EXPECT_EQ(place, archive() ? (dir / "Game.apk").string() + "!/assets/scenes/A.json"
                             : (dir / "folder" / "scenes" / "A.json").string());
  // A file's absolute path is read from the file system whatever the root.
  std::string outside;
  EXPECT_TRUE(ContentFile::ReadAll((dir / "outside.txt").string(), outside));
  EXPECT_EQ(outside, "not content");
}

TEST_P(ContentFileTest, AFileOverItsCapIsRefusedBeforeItIsRead) {
  std::string bytes, error;
  // The cap is 4999 for a file of 5000 bytes. The error has to give both the cap and the file's
  // name, and Open keeps to the same limit as ReadAll.
  EXPECT_FALSE(ContentFile::ReadAll("Big.bin", bytes, &error, kBig.size() - 1));
  EXPECT_NE(error.find(std::to_string(kBig.size() - 1)), std::string::npos) << error;
  EXPECT_NE(error.find("Big.bin"), std::string::npos) << error;
  EXPECT_EQ(ContentFile::Open("Big.bin", &error, kBig.size() - 1), nullptr);
  EXPECT_TRUE(ContentFile::ReadAll("Big.bin", bytes, &error, kBig.size())) << "exactly the cap is fine";
}

TEST_P(ContentFileTest, AnOpenFileSeeksAndReadsInParts) {
  // The video decoder reads this way: forwards, back, from the end.
  std::string error;
  auto f = ContentFile::Open("scenes/A.json", &error);
  ASSERT_NE(f, nullptr) << error;
  EXPECT_EQ(f->size(), static_cast<int64_t>(kScene.size()));
  char part[5] = {};
  EXPECT_EQ(f->Read(part, 4), 4);
  EXPECT_EQ(std::string(part, 4), kScene.substr(0, 4));
  EXPECT_EQ(f->Tell(), 4);
  // The second argument counts as in fseek: 2 from the end, 0 from the start. The scene is 15
  // bytes long, so -3 from the end lands at 12, and a read of 5 gets the last 3.
  EXPECT_EQ(f->Seek(-3, 2), static_cast<int64_t>(kScene.size() - 3));
  EXPECT_EQ(f->Read(part, 5), 3) << "a read past the end stops at it";
  EXPECT_EQ(std::string(part, 3), kScene.substr(kScene.size() - 3));
  // At the end a read gives 0, and the file stays usable: the seek back to 1 below still works.
  EXPECT_EQ(f->Read(part, 5), 0);
  EXPECT_EQ(f->Seek(1, 0), 1);
  EXPECT_EQ(f->Read(part, 1), 1);
  EXPECT_EQ(part[0], kScene[1]);
}

TEST_P(ContentFileTest, ThreadsReadAtTheSameTime) {
  // Language files and the intro are read on worker threads while scenes load.
  std::vector<std::thread> threads;
  // Each thread counts in its own element, so no lock is needed, and the counts are looked at only
  // after the joins. A vector of bool would not do, since its neighbouring elements can share a
  // byte.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop goes on changing it.
    threads.emplace_back([&wrong, t] {
      for (int i = 0; i < 50; ++i) {
        std::string a, b;
        if (!ContentFile::ReadAll("scenes/A.json", a) || a != kScene) ++wrong[t];
        if (!ContentFile::ReadAll("Big.bin", b) || b != kBig) ++wrong[t];
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// Bool() gives false and true, and the lambda turns them into readable endings for the test names.
INSTANTIATE_TEST_SUITE_P(FolderAndArchive, ContentFileTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Archive" : "Folder"; });

// The fixture is not used here, since each archive is made or named by the test itself, which also
// has to undo the last one at its end.
TEST(ContentFileArchiveTest, AnArchiveThatCannotServeLeavesTheRootAsItWas) {
  const fs::path dir = fs::path(Application::persistentDataPath()).parent_path() / "content-bad";
  fs::create_directories(dir);
  std::ofstream(dir / "NotAZip.apk") << "plain text";
  // A well-formed ZIP that holds a folder entry but no file is refused as well.
  std::ofstream(dir / "Empty.zip", std::ios::binary) << test::ZipBuilder().Folder("assets/").Build();
  // Three ways to fail: not a ZIP, nothing in it to read, and no such file, as "Missing.zip" is
  // never written.
  for (const char* name : {"NotAZip.apk", "Empty.zip", "Missing.zip"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(ContentFile::UseArchive((dir / name).string(), &error));
    EXPECT_NE(error.find(name), std::string::npos) << error;
    EXPECT_EQ(ContentFile::archivePath(), "");
  }
  // Without an "assets/" folder the archive's top is the root.
  std::ofstream(dir / "Flat.zip", std::ios::binary) << test::ZipBuilder().File("scenes/A.json", kScene).Build();
  ASSERT_TRUE(ContentFile::UseArchive((dir / "Flat.zip").string()));
  std::string bytes;
  EXPECT_TRUE(ContentFile::ReadAll("scenes/A.json", bytes));
  EXPECT_EQ(bytes, kScene);
  ContentFile::UseArchive("");
}

}  // namespace
}  // namespace zelv
