/*
 * Checks on real files that AtomicFile replaces content as a whole: after a write, a failed write
 * or a cleanup, the target holds one complete version and the folder just the expected names. Each
 * test starts from the empty folder that SetUp makes, changes it through AtomicFile, then compares
 * the bytes from Read or the sorted listing from Names.
 */
#include "engine/formats/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Application.h"
#include "support/FileFaults.h"

namespace zelv {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(Application::persistentDataPath()) / "atomic";
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "file.txt").string();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted to compare with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string Read() const {
    std::string bytes;
    EXPECT_TRUE(AtomicFile::ReadAll(path, bytes));
    return bytes;
  }
  fs::path dir;
  std::string path;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNothingElse) {
  ASSERT_TRUE(AtomicFile::Write(path, "a much longer first version"));
  // The second content is shorter, so an overwrite in place would leave a tail of the first. The
  // explicit length 9 keeps the zero byte and the three letters after it.
  ASSERT_TRUE(AtomicFile::Write(path, std::string("short\0bin", 9)));
  EXPECT_EQ(Read(), std::string("short\0bin", 9));
  EXPECT_EQ(Names(), std::vector<std::string>{"file.txt"});
}

TEST_F(AtomicFileTest, AWriteThatFailsHalfwayLeavesThePreviousFile) {
  ASSERT_TRUE(AtomicFile::Write(path, "previous"));
  std::string error;
  bool ok;
  {
    zelv::testing::FileSizeLimit limit(1000);  // the new content stops after 1000 bytes
    ok = AtomicFile::Write(path, std::string(5000, 'n'), &error);
  }
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find("file.txt"), std::string::npos) << error;
  EXPECT_EQ(Read(), "previous");
  EXPECT_EQ(Names(), std::vector<std::string>{"file.txt"});
}

TEST_F(AtomicFileTest, LeftoversOfAnInterruptedWriteAreCleanedUp) {
  ASSERT_TRUE(AtomicFile::Write(path, "kept"));
  // The first two names carry this file's own temporary prefix and must go; a backup and another
  // file's temporary must survive.
  for (const char* name : {"file.txt.tmp-4242-0", "file.txt.tmp-1-17", "file.txt.bak", "other.txt.tmp-1-0"})
    std::ofstream(dir / name) << "x";
  AtomicFile::RemoveLeftovers(path);
  EXPECT_EQ(Names(), (std::vector<std::string>{"file.txt", "file.txt.bak", "other.txt.tmp-1-0"}));
  EXPECT_EQ(Read(), "kept");
}

TEST_F(AtomicFileTest, MissingFolderIsAnErrorNotACrash) {
  std::string error, bytes;
  EXPECT_FALSE(AtomicFile::Write((dir / "no" / "such.txt").string(), "x", &error));
  EXPECT_NE(error.find("such.txt"), std::string::npos);
  EXPECT_FALSE(AtomicFile::ReadAll((dir / "missing.txt").string(), bytes, &error));
  EXPECT_NE(error.find("missing.txt"), std::string::npos);
}

}  // namespace
}  // namespace zelv
