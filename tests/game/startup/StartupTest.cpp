#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/platform/Android.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoClip.h"
#include "game/startup/AndroidPermissions.h"
#include "game/startup/FirstStart.h"
#include "game/startup/StartupManager.h"
#include "support/ZipBuilder.h"
#include "tests/game/content/RepaintTestSupport.h"
#include "tests/game/storage/StoreTestSupport.h"

namespace zelv {
namespace {

namespace fs = std::filesystem;
using test::ZipBuilder;
using testing::PngBytes;
using testing::Tree;

class StartupTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    data = fs::path(Application::persistentDataPath());
    fs::create_directories(data);
  }
  void TearDown() override {
    Application::SetLaunchFile("");
    Android::SetStandIn({});
    Cursor::SetVisible(true);
    StoreTest::TearDown();
  }

  // The start-up objects of the first scene of a new process; Start runs on the first frame.
  StartupManager* Build(const std::string& clip = "video/Intro.webm") {
    // The intro plays once per process. Without this reset, a second Build() would count as a
    // return to the first scene and go straight to the menu.
    StartupManager::ResetForTests();
    intro = GameObject::Create("Menu");
    panel = GameObject::Create("ImportPanel");
    // Has to be created before the details text: Headline() takes the first Text it finds under
    // the panel, including inactive objects.
    GameObject::Create("Headline", panel->transform())->AddComponent<Text>();
    details = GameObject::Create("Details", panel->transform())->AddComponent<Text>();
    GameObject* g = GameObject::Create("Startup");
    // Kept inactive until the fields are set, so the manager does not wake without its objects and
    // clip.
    g->SetActive(false);
    auto* m = g->AddComponent<StartupManager>();
    m->introObject = intro;
    m->importMessageObject = panel;
    m->clip = VideoClip::Load(clip);
    g->SetActive(true);
    return m;
  }
  std::string Headline() const { return panel->GetComponentInChildren<Text>(true)->text(); }

  World world;
  fs::path data;
  GameObject* intro = nullptr;
  GameObject* panel = nullptr;
  Text* details = nullptr;
};

TEST_F(StartupTest, FirstStartMakesTheFoldersInOrderAndRecordsTheScreen) {
  Screen::SetSize(800, 480);
  std::vector<std::string> made;
  GameObject::Create("FirstStart")->AddComponent<FirstStart>();
  world.RunFrame(0.02f);
  for (const char* model : {"605", "LMLVS", "MTV-82", "T3SU"}) EXPECT_TRUE(fs::is_directory(data / "Repaints" / model)) << model;
  EXPECT_TRUE(fs::is_directory(data / "Saves" / "Sample"));
  EXPECT_EQ(FilePrefs::GetInt("OriginalWidth", 0), 800);
  EXPECT_EQ(FilePrefs::GetInt("OriginalHeight", 0), 480);
  // The creation order: each model folder is no older than the one before.
  auto time = [&](const char* m) { return fs::last_write_time(data / "Repaints" / m); };
  // Equal times are accepted, because folders made in quick succession can get the same timestamp
  // on a file system with coarse clocks.
  EXPECT_LE(time("605"), time("LMLVS"));
  EXPECT_LE(time("LMLVS"), time("MTV-82"));
  EXPECT_LE(time("MTV-82"), time("T3SU"));
  // A second start changes nothing and keeps what the player put there.
  testing::WriteFile(data / "Repaints/T3SU/Mine.png", PngBytes(2, 2));
  // Taken after the player's file was added, so an equal tree afterwards shows both that the file
  // survived and that nothing was created beside it.
  const auto before = Tree(data / "Repaints");
  GameObject::Create("FirstStart")->AddComponent<FirstStart>();
  world.RunFrame(0.02f);
  EXPECT_EQ(Tree(data / "Repaints"), before);
}

TEST_F(StartupTest, TheIntroPlaysAndAKeyOrATapSkipsIt) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    StartupManager* m = Build();
    world.RunFrame(0.02f);
    ASSERT_NE(m->player.get(), nullptr);
    EXPECT_TRUE(m->player->isPlaying());
    EXPECT_FALSE(intro->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(Cursor::visible());
    // About 0.4 s into a 4 s clip: far from its natural end, so the stop checked below is due to
    // the input.
    for (int i = 0; i < 20; ++i) world.RunFrame(0.02f);
    EXPECT_TRUE(m->player->isPlaying());
    ASSERT_NE(m->player->texture(), nullptr);
    // Queued input is taken up by the next RunFrame(), which is why the checks follow another
    // frame.
    if (way == 0) Input::system().QueueKey(KeyCode::Space, true);
    if (way == 1) Input::system().QueueMouseButton(0, true);
    if (way == 2) Input::system().QueueTouch(1, {100, 100}, TouchPhase::Began);
    world.RunFrame(0.02f);
    EXPECT_FALSE(m->player->isPlaying());
    EXPECT_TRUE(intro->activeSelf());
    EXPECT_TRUE(Cursor::visible());
    // All three inputs are released whichever one was pressed, so the next round starts with
    // nothing held and its press counts as a new one.
    Input::system().QueueKey(KeyCode::Space, false);
    Input::system().QueueMouseButton(0, false);
    Input::system().QueueTouch(1, {100, 100}, TouchPhase::Ended);
    world.RunFrame(0.02f);
    // The old menu, panel and manager go before the next Build() creates new ones; the frame below
    // lets the destruction go through.
    Object::Destroy(m->gameObject());
    Object::Destroy(intro);
    Object::Destroy(panel);
    world.RunFrame(0.02f);
  }
}

TEST_F(StartupTest, TheEndOfTheIntroLeadsOnAndAMissingOneOnlyWarnsOnce) {
  StartupManager* m = Build();
  world.RunFrame(0.02f);
  ASSERT_FALSE(intro->activeSelf());
  // Starts at 1 because one frame has already run. The clip should end near frame 200, 200 * 0.02
  // = 4 s, and the limit of 400 keeps a clip that never ends from hanging the test.
  int frames = 1;
  for (; frames < 400 && !intro->activeSelf(); ++frames) world.RunFrame(0.02f);
  EXPECT_NEAR(frames * 0.02, 4.0, 0.25) << "the clip is 4 s long";
  EXPECT_TRUE(intro->activeSelf()) << "the video ends after its 4 seconds";
  EXPECT_FALSE(m->player->isPlaying());
  EXPECT_TRUE(log.Of(LogType::Warning).empty());
  Object::Destroy(m->gameObject());
  Object::Destroy(intro);
  world.RunFrame(0.02f);

  // Back in the first scene later in the same process: straight on, no second intro.
  GameObject* again = GameObject::Create("Menu again");
  // Put together by hand instead of with Build(), whose reset would make this manager the first of
  // the process again and let it play the intro.
  GameObject* g = GameObject::Create("Startup again");
  g->SetActive(false);
  auto* second = g->AddComponent<StartupManager>();
  second->introObject = again;
  second->clip = VideoClip::Load("video/Intro.webm");
  g->SetActive(true);
  world.RunFrame(0.02f);
  EXPECT_EQ(second->player.get(), nullptr);
  EXPECT_TRUE(again->activeSelf());
  Object::Destroy(g);
  world.RunFrame(0.02f);

  for (const std::string& bad : {std::string("video/Missing.webm"), (data / "Broken.webm").string()}) {
    testing::WriteFile(data / "Broken.webm", "not a video at all");
    // Cleared for each clip, so the count of one warning below belongs to this start alone.
    log.messages.clear();
    StartupManager* b = Build(bad);
    world.RunFrame(0.02f);
    EXPECT_TRUE(intro->activeSelf()) << bad;
    EXPECT_TRUE(Cursor::visible());
    EXPECT_EQ(log.Of(LogType::Warning).size(), 1u) << bad;
    Object::Destroy(b->gameObject());
    world.RunFrame(0.02f);
  }
}

TEST_F(StartupTest, ViewingARepaintFileImportsItAndShowsTheResultWithoutTheIntro) {
  ZipBuilder good;
  good.Folder("Repaints/T3SU/").File("Repaints/T3SU/Blue.png", PngBytes(8, 4, {0, 0, 255, 255}));
  good.Write((data / "Blue.zelvrepaint").string());
  ZipBuilder hostile;
  // One ordinary entry comes before one whose path climbs out of the folder. The ordinary one must
  // not be left behind either: a single bad path refuses the whole archive.
  hostile.File("Repaints/T3SU/Fine.png", PngBytes(2, 2)).File("Repaints/../../evil.png", PngBytes(2, 2));
  hostile.Write((data / "Hostile.zelvrepaint").string());
  // A zip archive keeps its directory at the end, so the first 40 bytes alone have the right
  // beginning but cannot be read as an archive.
  testing::WriteFile(data / "Damaged.zelvrepaint", good.Build().substr(0, 40));
  testing::WriteFile(data / "Blue.png", PngBytes(2, 2));
  // The content is a good archive; the upper-case extension alone makes it unsupported, so the
  // extension is compared with regard to case.
  testing::WriteFile(data / "Caps.ZELVREPAINT", good.Build());

  struct Case {
    std::string file;
    bool ok;
    const char* error;  // the error logged (prefix)
  };
  // The two messages tell the stages apart: the first is for a repaint file that was found but
  // could not be installed, the second for a file that is absent or has another extension.
  const Case cases[] = {
      {"Blue.zelvrepaint", true, nullptr},
      {"Hostile.zelvrepaint", false, "Не удалось установить перекраски: "},
      {"Damaged.zelvrepaint", false, "Не удалось установить перекраски: "},
      {"Missing.zelvrepaint", false, "Не удалось импортировать файл или неподдерживаемый тип: "},
      {"Blue.png", false, "Не удалось импортировать файл или неподдерживаемый тип: "},
      {"Caps.ZELVREPAINT", false, "Не удалось импортировать файл или неподдерживаемый тип: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Removes what the case before installed. Otherwise the Blue.png from the first case would
    // still be there when the failing cases check that it is absent.
    fs::remove_all(data / "Repaints");
    log.messages.clear();
    Application::SetLaunchFile((data / c.file).string());
    StartupManager* m = Build();
    world.RunFrame(0.02f);
    EXPECT_EQ(m->player.get(), nullptr) << "no intro";
    EXPECT_FALSE(intro->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(Headline(), c.ok ? "Перекраски установлены!" : "Перекраски не установлены!");
    EXPECT_EQ(fs::exists(data / "Repaints/T3SU/Blue.png"), c.ok);
    EXPECT_FALSE(fs::exists(data / "Repaints/T3SU/Fine.png"));
    EXPECT_FALSE(fs::exists(data.parent_path().parent_path() / "evil.png"));
    auto errors = log.Of(LogType::Error);
    if (c.ok) {
      EXPECT_TRUE(errors.empty());
      auto infos = log.Of(LogType::Log);
      EXPECT_NE(std::find(infos.begin(), infos.end(), "Перекраски установлены!"), infos.end());
    } else {
      ASSERT_FALSE(errors.empty());
      // rfind with position 0 matches at the very start, so this tests the prefix; the rest of the
      // message varies. The last error is taken, since more may have been logged before it.
      EXPECT_EQ(errors.back().rfind(c.error, 0), 0u) << errors.back();
    }
    if (c.file == "Hostile.zelvrepaint") {
      EXPECT_NE(details->text().find("Repaints/../../evil.png"), std::string::npos);
    }
    // The menu stays hidden behind the result until the player closes the message, after a failure
    // as well as after a success.
    m->CloseImportMessage();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(intro->activeSelf());
    Object::Destroy(m->gameObject());
    Object::Destroy(intro);
    Object::Destroy(panel);
    world.RunFrame(0.02f);
  }
}

TEST_F(StartupTest, PermissionsAreAskedForOnlyWithTheSettingAndFallBackToTheAppScreen) {
  std::vector<std::string> opened;
  bool granted = false, refuse = false;
  // The first callback answers whether access is granted, the second stands for opening a screen.
  // Both read their variables by reference, so changing `granted` or `refuse` affects the next
  // run. An intent is recorded before the refusal is decided, so `opened` lists attempts in order,
  // including failed ones.
  Android::SetStandIn({[&] { return granted; }, [&](const AndroidIntent& i, std::string* error) {
                         opened.push_back(i.action + (i.data.empty() ? "" : " " + i.data));
                         if (refuse && i.action == "android.settings.MANAGE_ALL_FILES_ACCESS_PERMISSION") {
                           *error = "no such screen";
                           return false;
                         }
                         return true;
                       }});
  auto run = [&] {
    GameObject* g = GameObject::Create("Permissions");
    auto* p = g->AddComponent<AndroidPermissions>();
    world.RunFrame(0.02f);
    Object::Destroy(g);
    world.RunFrame(0.02f);
    return p;
  };
  run();
  EXPECT_TRUE(opened.empty()) << "the setting is absent";
  // Stays at 1 for the remaining runs; from here on the outcome depends on `granted` and `refuse`
  // alone.
  FilePrefs::SetInt("AndroidPermissionsGranted", 1);
  granted = true;
  run();
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(log.Of(LogType::Log).back(), "Permission already granted.");
  granted = false;
  run();
  EXPECT_EQ(opened, std::vector<std::string>{"android.settings.MANAGE_ALL_FILES_ACCESS_PERMISSION"});
  refuse = true;
  opened.clear();
  run();
  // The refused screen comes first and the app's own details screen second, with the package name
  // as its data. In the run before, where the first screen opened, the second was not requested.
  EXPECT_EQ(opened, (std::vector<std::string>{"android.settings.MANAGE_ALL_FILES_ACCESS_PERMISSION",
                                              "android.settings.APPLICATION_DETAILS_SETTINGS package:" +
                                                  Application::identifier()}));
  EXPECT_EQ(log.Of(LogType::Error).back(), "Failed to start activity: no such screen");
}

}  // namespace
}  // namespace zelv
