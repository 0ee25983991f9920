/*
 * Checks that installing a zip of repaints either succeeds as a whole or changes nothing. Archives
 * are built in memory with ZipBuilder, installed from a file or straight from bytes, and judged by
 * the result together with the folder tree before and after. Refused entries come back with a
 * reason, while an unreadable archive gives an error text. The last test calls the name check
 * directly, the rule that decides which paths may enter the library.
 */
#include "game/content/RepaintArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/game/content/RepaintTestSupport.h"
#include "support/ZipBuilder.h"

namespace zelv {
namespace {

namespace fs = std::filesystem;
using test::ZipBuilder;
using testing::PngBytes;
using testing::PngHeaderOnly;
using testing::ReadFile;
using testing::Tree;
using testing::WriteFile;

class RepaintArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folders,
    // and removing the folder first clears what an interrupted run with the same id left behind.
    root = fs::temp_directory_path() / ("zelv-archive-" + std::to_string(::getpid()));
    fs::remove_all(root);
    data = root / "data";
    fs::create_directories(data / "Repaints" / "T3SU");
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root, data;
};

TEST_F(RepaintArchiveTest, InstallsRepaintsCreatesFoldersAndReplacesOlderFiles) {
  // The older picture is 4 by 4 and the new one 8 by 4, so the byte comparison below can tell
  // whether it was really replaced.
  WriteFile(data / "Repaints/T3SU/Red.png", PngBytes(4, 4, {1, 2, 3, 255}));
  const std::string red = PngBytes(8, 4);
  ZipBuilder zip;
  zip.Folder("Repaints/").Folder("Repaints/T3SU/").File("Repaints/T3SU/Red.png", red)
      .Folder("Repaints/ZiU-9/").File("./Repaints//ZiU-9/Blue.png", PngBytes(2, 2));
  zip.Write((root / "a.zip").string());

  RepaintArchiveResult r = RepaintArchive::Install((root / "a.zip").string(), data.string());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.refused.empty());
  EXPECT_EQ(r.installed, (std::vector<std::string>{"Repaints/T3SU/Red.png", "Repaints/ZiU-9/Blue.png"}));
  EXPECT_EQ(ReadFile(data / "Repaints/T3SU/Red.png"), red);
  EXPECT_TRUE(fs::is_regular_file(data / "Repaints/ZiU-9/Blue.png"));
  // Temporary import files must be gone after a successful install, since the game would otherwise
  // keep them in its data folder.
  for (const auto& p : Tree(data)) EXPECT_EQ(p.find(".repaint-import"), std::string::npos) << p;

  // A directory entry alone only makes its folder.
  ZipBuilder folderOnly;
  folderOnly.Folder("Repaints/LMLVS/");
  // Success does not need an installed file: an archive with nothing but a folder entry is still
  // ok.
  r = RepaintArchive::InstallFromMemory(folderOnly.Build(), data.string());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(fs::is_directory(data / "Repaints/LMLVS"));
  EXPECT_TRUE(fs::is_empty(data / "Repaints/LMLVS"));
}

TEST_F(RepaintArchiveTest, HostileArchivesAreRefusedWholeAndWriteNothing) {
  const std::string good = PngBytes(4, 4);
  struct Case {
    const char* what;
    std::function<void(ZipBuilder&)> add;
    RepaintRefusal reason;
    RepaintArchiveLimits limits = {};
  };
  // The limit of 1000 bytes is used by the last case only; its picture is followed by 2000 extra
  // bytes, so it must exceed it. The other cases run with the default limits.
  RepaintArchiveLimits small;
  small.maxTotalBytes = 1000;
  // The reason depends on where a path ends once its dots are resolved. Repaints/../../evil.png
  // steps above the data folder and climbs out, while Repaints/T3SU/../../Settings.xml ends at
  // Settings.xml, inside the data folder but outside the library. The archive of zeros unpacks to
  // 4 << 20 = 4194304 bytes from very little data, which trips the ratio check.
  const Case cases[] = {
      {"traversal", [](ZipBuilder& z) { z.File("Repaints/../../evil.png", PngBytes(2, 2)); },
       RepaintRefusal::ClimbsOut},
      {"traversal to a store file", [](ZipBuilder& z) { z.File("Repaints/T3SU/../../Settings.xml", "<x/>"); },
       RepaintRefusal::OutsideLibrary},
      {"absolute path", [](ZipBuilder& z) { z.File("/tmp/zelv-evil.png", PngBytes(2, 2)); },
       RepaintRefusal::AbsolutePath},
      {"drive path", [](ZipBuilder& z) { z.File("C:\\evil.png", PngBytes(2, 2)); }, RepaintRefusal::AbsolutePath},
      {"backslash traversal", [](ZipBuilder& z) { z.File("Repaints\\..\\..\\evil.png", PngBytes(2, 2)); },
       RepaintRefusal::OutsideLibrary},
      {"symlink", [](ZipBuilder& z) { z.Symlink("Repaints/T3SU/link.png", "/etc/passwd"); },
       RepaintRefusal::Symlink},
      {"duplicate names", [](ZipBuilder& z) { z.File("Repaints/T3SU/Twice.png", PngBytes(2, 2)).File("Repaints/T3SU/Twice.png", PngBytes(3, 3)); },
       RepaintRefusal::Duplicate},
      {"zip bomb", [](ZipBuilder& z) { z.Zeros("Repaints/T3SU/Bomb.png", 4 << 20); },
       RepaintRefusal::CompressionRatio},
      {"20000 px PNG header", [](ZipBuilder& z) { z.File("Repaints/T3SU/Huge.png", PngHeaderOnly(20000, 16)); },
       RepaintRefusal::ImageTooLarge},
      {"not a PNG", [](ZipBuilder& z) { z.File("Repaints/T3SU/Fake.png", "GIF89a, not a PNG at all"); },
       RepaintRefusal::NotPng},
      {"truncated PNG", [](ZipBuilder& z) { z.File("Repaints/T3SU/Cut.png", PngBytes(64, 64).substr(0, 60)); },
       RepaintRefusal::NotPng},
      {"nested archive", [](ZipBuilder& z) {
         ZipBuilder inner;
         inner.File("Repaints/T3SU/In.png", PngBytes(2, 2));
         // The inner archive is well formed and holds a valid picture, but it is judged as a file
         // in its own right and fails for not being a PNG.
         z.File("Repaints/T3SU/inner.zip", inner.Build());
       },
       RepaintRefusal::NotPng},
      {"outside the library", [](ZipBuilder& z) { z.File("Saves/Sample/x.png", PngBytes(2, 2)); },
       RepaintRefusal::OutsideLibrary},
      {"folder below a model", [](ZipBuilder& z) { z.File("Repaints/T3SU/sub/x.png", PngBytes(2, 2)); },
       RepaintRefusal::OutsideLibrary},
      {"wrong checksum", [](ZipBuilder& z) {
         z.File("Repaints/T3SU/Crc.png", PngBytes(2, 2));
         // Flipping one bit of the stored checksum leaves the picture intact, so only comparing
         // the checksum with the data can reveal the mismatch.
         z.entries.back().crc ^= 1;
       },
       RepaintRefusal::Damaged},
      {"over the total size", [](ZipBuilder& z) { z.File("Repaints/T3SU/Big.png", PngBytes(64, 64, {1, 2, 3, 4}) + std::string(2000, 'x')); },
       RepaintRefusal::ArchiveTooLarge, small},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from a fresh tree, so files from one case cannot hide or cause a failure
    // in the next.
    fs::remove_all(root);
    fs::create_directories(data / "Repaints/T3SU");
    WriteFile(data / "Repaints/T3SU/Old.png", good);
    ZipBuilder zip;
    // A valid picture goes in ahead of the bad entry. An installer that wrote files while still
    // checking would leave it behind, and the tree comparison would show it.
    zip.File("Repaints/T3SU/Good.png", good);
    c.add(zip);
    zip.Write((root / "hostile.zip").string());
    // The snapshot is taken after the archive is written, so the zip itself is part of both trees.
    const auto withArchive = Tree(root);

    RepaintArchiveResult r = RepaintArchive::Install((root / "hostile.zip").string(), data.string(), c.limits);
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.refused.empty());
    bool named = false;
    // An archive may be refused for several reasons at once, so the expected one only has to be
    // among them.
    for (const auto& refused : r.refused) named |= refused.reason == c.reason;
    EXPECT_TRUE(named) << RepaintArchive::Describe(r.refused.front());
    EXPECT_TRUE(r.installed.empty());
    EXPECT_EQ(Tree(root), withArchive) << "nothing may be written, not even the good file";
    EXPECT_FALSE(fs::exists("/tmp/zelv-evil.png"));
    // From root/data, the path Repaints/../../evil.png would land here, one level above the data
    // folder.
    EXPECT_FALSE(fs::exists(root / "evil.png"));
  }
}

TEST_F(RepaintArchiveTest, DamagedArchivesAreReportedAndChangeNothing) {
  ZipBuilder zip;
  zip.File("Repaints/T3SU/A.png", PngBytes(4, 4)).File("Repaints/T3SU/B.png", PngBytes(4, 4));
  const std::string whole = zip.Build();
  WriteFile(data / "Repaints/T3SU/Old.png", PngBytes(2, 2));
  const auto before = Tree(data);
  // The four inputs are plain text, nothing at all, the first half, which lacks the directory at
  // the end of a zip, and a copy missing its last five bytes, which cuts into the closing record
  // that readers need to find that directory.
  for (const std::string& bytes : {std::string("not a zip file"), std::string(), whole.substr(0, whole.size() / 2),
                                   whole.substr(0, whole.size() - 5)}) {
    RepaintArchiveResult r = RepaintArchive::InstallFromMemory(bytes, data.string());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(Tree(data), before);
  }
  RepaintArchiveResult missing = RepaintArchive::Install((root / "missing.zip").string(), data.string());
  EXPECT_FALSE(missing.ok);
  // The error has to name the file, so that a wrong path can be told from a damaged archive.
  EXPECT_NE(missing.error.find("missing.zip"), std::string::npos) << missing.error;
}

// A picture must sit exactly at Repaints, model, name, and a folder entry may go no deeper than
// the model. Dots are resolved before this is judged, so Repaints/LMLVS/../T3SU/Red.png passes as
// Repaints/T3SU/Red.png. The ending must be lower-case .png with a name in front of it, and a line
// break inside a name is refused.
TEST(RepaintArchiveNames, CleanPathsAndTheirRefusals) {
  struct Case {
    const char* name;
    bool directory;
    const char* normalised;  // null: refused
    // Compared only for refused names; the empty value in accepted rows is not looked at.
    RepaintRefusal reason;
  };
  const Case cases[] = {
      {"Repaints/T3SU/Red.png", false, "Repaints/T3SU/Red.png", {}},
      {"Repaints/T3SU/./Red.png", false, "Repaints/T3SU/Red.png", {}},
      {"Repaints/LMLVS/../T3SU/Red.png", false, "Repaints/T3SU/Red.png", {}},
      {"Repaints/", true, "Repaints", {}},
      {"Repaints/T3SU/", true, "Repaints/T3SU", {}},
      {"Repaints/T3SU/sub/", true, nullptr, RepaintRefusal::OutsideLibrary},
      {"Repaints/T3SU/Red.PNG", false, nullptr, RepaintRefusal::NotPng},
      {"Repaints/T3SU/.png", false, nullptr, RepaintRefusal::NotPng},
      {"Repaints/Red.png", false, nullptr, RepaintRefusal::OutsideLibrary},
      {"../Repaints/T3SU/Red.png", false, nullptr, RepaintRefusal::ClimbsOut},
      {"/Repaints/T3SU/Red.png", false, nullptr, RepaintRefusal::AbsolutePath},
      {"Repaints/T3SU/Re\nd.png", false, nullptr, RepaintRefusal::OutsideLibrary},
      {"", false, nullptr, RepaintRefusal::OutsideLibrary},
  };
  for (const Case& c : cases) {
    std::string out;
    RepaintRefusal reason{};
    bool ok = RepaintArchive::CheckEntryName(c.name, c.directory, out, reason);
    EXPECT_EQ(ok, c.normalised != nullptr) << c.name;
    if (ok) EXPECT_EQ(out, c.normalised) << c.name;
    else EXPECT_EQ(reason, c.reason) << c.name;
  }
}

}  // namespace
}  // namespace zelv
