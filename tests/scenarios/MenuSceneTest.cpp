// The shipped main menu, headless: it is the first scene, its chooser lists every map
// at the build index of that map, a fresh install is asked for its language first,
// and from the menu each map can be played, paused, resumed and left again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/Engine.h"
#include "engine/render/RenderAssets.h"
#include "game/GameStart.h"
#include "game/fleet/Switcher.h"
#include "game/localization/Lang.h"
#include "game/localization/LanguageButtons.h"
#include "game/localization/LocalizationManager.h"
#include "game/menu/Changelog.h"
#include "game/menu/FirstStartLanguage.h"
#include "game/menu/MapProperties.h"
#include "game/menu/PauseMap.h"
#include "game/menu/PauseMenu.h"
#include "game/menu/Scenes.h"
#include "game/menu/SingleMapDescription.h"
#include "game/storage/FilePrefs.h"
#include "game/vehicle/ControllerUI.h"
#include "game/vehicle/Controller.h"
#include "game/vehicle/Tram.h"
#include "support/LogCapture.h"

namespace zelv {
namespace {

// Runs the shipped menu scene frame by frame in a World of its own, with every captured log
// message kept for a final check. Each test gets empty storage, may store preferences, and then
// calls OpenMenu, which starts the game and waits for the language table. After that the tests
// call the components' own methods and advance game time with Run. Preferences that are to shape
// the menu must be stored before OpenMenu.
class MenuSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(Application::persistentDataPath());
    FilePrefs::ResetForTests();
  }
  void TearDown() override {
    FilePrefs::ResetForTests();
    // The world still exists here: fixture members are destroyed only after TearDown returns.
    std::filesystem::remove_all(Application::persistentDataPath());
  }
  // Frames of 0.1 s with a little real time for the language file, read off the main thread.
  void Run(float seconds, float dt = 0.1f) {
    // Adding 0.5 before the cut rounds to the nearest frame count: Run(0.5f) gives 5 + 0.5, cut to
    // 5 frames. Less than half a frame of time runs none.
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) {
      world.RunFrame(dt);
      // Sleeps only while a table is loading, so long drives cost no extra real time. The instance
      // may still be null here.
      if (LocalizationManager::instance && LocalizationManager::instance->isLoading()) {
        std::this_thread::sleep_for(std::chrono::microseconds(300));
      }
    }
  }
  // The ASSERT macros return without a value, so this helper has to be void.
  void OpenMenu() {
    std::string error;
    ASSERT_TRUE(GameStart::Run({}, &error)) << error;
    Run(0.5f);
    // The language file is read off the main thread: give it the real time it needs.
    for (int i = 0; i < 2000 && LocalizationManager::Instance()->isLoading(); ++i) {
      // Zero-length frames let the load finish without moving game time on. The loop's bound of
      // 2000 keeps a stuck load from hanging the test.
      world.RunFrame(0.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Run(0.1f);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "Menu");
  }
  // Plain logs and warnings do not count; only errors, exceptions and asserts fail a test.
  std::vector<std::string> Problems() const {
    std::vector<std::string> out;
    for (const auto& m : log.messages) {
      if (m.type == LogType::Error || m.type == LogType::Exception || m.type == LogType::Assert) out.push_back(m.text);
    }
    return out;
  }

  // Declared before the world so that it is destroyed after it and outlives the world's shutdown.
  testing::LogCapture log;
  World world;
};

TEST_F(MenuSceneTest, TheChooserListsEveryMapAtItsBuildIndex) {
  // With no language stored the first-start choice would open, and the texts compared below are
  // the English ones.
  FilePrefs::SetString("language", "English");
  OpenMenu();
  auto* chooser = FindObjectOfType<SingleMapDescription>(true);
  ASSERT_NE(chooser, nullptr);
  const std::vector<std::string> maps = {"FirstMap", "CityMap", "WinterMap"};
  std::vector<std::string> listed;
  for (const MenuMapProperties& p : chooser->properties) {
    const SceneEntry* e = SceneManager::GetBuildEntry(p.sceneNumber);
    ASSERT_NE(e, nullptr) << p.mapName;
    listed.push_back(e->name);
    EXPECT_TRUE(p.mapAvailable);
    EXPECT_NE(p.picture, nullptr) << p.mapName;
  }
  for (const std::string& m : maps) {
    // A negative index means the map is not in the build. The check runs one way: the chooser may
    // list further maps without failing.
    if (SceneManager::GetBuildIndex(m) < 0) continue;  // not shipped yet
    EXPECT_NE(std::find(listed.begin(), listed.end(), m), listed.end()) << m;
  }
  EXPECT_EQ(SceneManager::GetBuildEntry(0)->name, "Menu");
  // Names and description in the player's language, once the table is read.
  ASSERT_EQ(chooser->dropdown->options.size(), chooser->properties.size());
  EXPECT_EQ(chooser->dropdown->options[0].text, "Ring line");
  // rfind limited to position 0 is a "starts with" test, so the rest of the description can change
  // freely.
  EXPECT_EQ(chooser->text->text().rfind("A short ring", 0), 0u) << chooser->text->text();
  EXPECT_TRUE(Problems().empty());
}

TEST_F(MenuSceneTest, AFreshInstallChoosesItsLanguageFirstAndSeesTheChangelogAfterwards) {
  OpenMenu();
  auto* first = FindObjectOfType<FirstStartLanguage>(true);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->gameObject()->activeInHierarchy());
  // The argument true includes inactive objects; the window is expected to be inactive at this
  // point.
  auto* changelog = FindObjectOfType<Changelog>(true);
  EXPECT_FALSE(changelog->gameObject()->activeSelf());
  EXPECT_FALSE(FilePrefs::HasKey("ChangelogReaded")) << "held back unseen";
  auto* languages = first->GetComponentInChildren<LanguageButtons>();
  // Must stop the test on a mismatch, since buttons 0 and 3 are indexed below.
  ASSERT_EQ(languages->buttons.size(), 6u);
  EXPECT_TRUE(languages->buttons[0]->interactable()) << "Russian is a choice too";
  languages->buttons[3]->onClick.Invoke();  // English
  Run(2.0f);
  for (int i = 0; i < 2000 && LocalizationManager::Instance()->isLoading(); ++i) {
    world.RunFrame(0.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Run(0.1f);
  EXPECT_EQ(FilePrefs::GetString("language"), "English");
  EXPECT_FALSE(FindObjectOfType<FirstStartLanguage>(true)->gameObject()->activeSelf());
  // Looked up again, so the checks do not depend on the earlier pointer surviving the language
  // change.
  changelog = FindObjectOfType<Changelog>(true);
  EXPECT_TRUE(changelog->gameObject()->activeSelf());
  // The stored value is the number of entries shown, not a flag.
  EXPECT_EQ(FilePrefs::GetInt("ChangelogReaded", 0), static_cast<int>(changelog->changelog.size()));
  EXPECT_NE(changelog->text->text().find("New maps"), std::string::npos) << changelog->text->text();
  EXPECT_TRUE(Problems().empty());
}

// From the menu, every map in turn: a minute of driving at full power, a pause, a
// resume, and back to the menu. No error on the way.
TEST_F(MenuSceneTest, EveryMapPlaysPausesResumesAndReturnsToTheMenu) {
  FilePrefs::SetString("language", "Russian");
  OpenMenu();
  const int maps = static_cast<int>(FindObjectOfType<SingleMapDescription>(true)->properties.size());
  ASSERT_GE(maps, 1);
  for (int i = 0; i < maps; ++i) {
    // Fetched anew each round, because the previous round left the menu scene and came back to a
    // new one.
    auto* chooser = FindObjectOfType<SingleMapDescription>(true);
    ASSERT_NE(chooser, nullptr);
    const std::string scene = SceneManager::GetBuildEntry(chooser->properties[i].sceneNumber)->name;
    SCOPED_TRACE(scene);
    chooser->dropdown->SetValue(i);
    chooser->SelectMap();
    // The scene changes only after the chooser's own delay; the extra 0.5 s is 5 frames of margin.
    Run(chooser->waitTimer + 0.5f);
    ASSERT_EQ(SceneManager::GetActiveScene().name, scene);
    ASSERT_NE(FindObjectOfType<MapProperties>(), nullptr);
    auto* pause = FindObjectOfType<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    Switcher* switcher = FindObjectOfType<Switcher>();
    ASSERT_NE(switcher, nullptr);
    Tram* car = switcher->current();
    ASSERT_NE(car, nullptr);
    const Vector3 from = car->transform()->position();
    Controller* handle = FindObjectOfType<ControllerUI>()->controller.get();
    // 60 rounds of 10 frames make 600 frames, one minute of game time, with the handle set again
    // every second.
    for (int s = 0; s < 60; ++s) {
      handle->SetHandleRotation(90, true);
      Run(1.0f);
    }
    // Measures the straight line from the start, not the track covered: 100 m in 60 s is an
    // average of about 1.7 m/s.
    EXPECT_GT(Vec3::Distance(from, car->transform()->position()), 100.0f) << "the player's car drove";
    Input::system().QueueKey(KeyCode::Escape, true);
    Run(0.1f);
    Input::system().QueueKey(KeyCode::Escape, false);
    Run(0.1f);
    ASSERT_TRUE(pause->GameIsPaused);
    auto* overview = FindObjectOfType<PauseMap>();
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->blips.size(), switcher->trams.size()) << "a marker per vehicle";
    // A copy of the position, compared exactly below: even a tiny drift during the pause fails.
    const Vector3 held = car->transform()->position();
    Run(2.0f);
    EXPECT_EQ(car->transform()->position(), held) << "paused, nothing moves";
    pause->Resume();
    Run(1.0f);
    EXPECT_NE(car->transform()->position(), held);
    pause->Pause();
    auto* toMenu = pause->pauseMenuUI->GetComponentInChildren<Scenes>(true);
    ASSERT_NE(toMenu, nullptr);
    toMenu->NextScene();
    // The wait starts while the game is paused and still has to run out within these frames.
    Run(toMenu->waitTimer + 0.5f);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "Menu");
    // A time scale left at the paused value would carry over into the next map.
    EXPECT_EQ(Time::timeScale(), 1.0f);
  }
  // The streamed message is evaluated only on failure, so front() is never called on an empty
  // list.
  EXPECT_TRUE(Problems().empty()) << Problems().front();
  EXPECT_EQ(world.loopExceptions(), 0);
}

}  // namespace
}  // namespace zelv
