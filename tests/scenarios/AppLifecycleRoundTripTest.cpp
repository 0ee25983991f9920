// The first map going to the background and coming back, as a phone does it: the
// pause menu opens through its own Pause, game time stands still while away, the
// stores are flushed, and the game waits for the player to resume.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Screen.h"
#include "game/GameStart.h"
#include "game/fleet/Switcher.h"
#include "game/menu/PauseMenu.h"
#include "game/vehicle/Controller.h"
#include "game/vehicle/ControllerUI.h"
#include "game/vehicle/Tram.h"
#include "support/FileFaults.h"
#include "tests/game/storage/StoreTestSupport.h"

namespace zelv {
namespace {

class AppLifecycleRoundTripTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    Screen::SetSize(1280, 720);
    std::string error;
    ASSERT_TRUE(GameStart::Run(GameStartOptions::ForScene("FirstMap"), &error)) << error;
    Frames(200);  // past the loading overlay
    menu = FindObjectOfType<PauseMenu>();
    ASSERT_NE(menu, nullptr);
    auto* switcher = FindObjectOfType<Switcher>();
    ASSERT_NE(switcher, nullptr);
    player = switcher->current();
    ASSERT_NE(player, nullptr);
  }
  void TearDown() override {
    AppLifecycle::EnterForeground();
    AppLifecycle::TakeReturn();
    StoreTest::TearDown();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(0.02f);
  }
  void Press(KeyCode k) {
    Input::system().QueueKey(k, true);
    world.RunFrame(0.02f);
    Input::system().QueueKey(k, false);
    world.RunFrame(0.02f);
  }

  World world;
  PauseMenu* menu = nullptr;
  Tram* player = nullptr;
};

TEST_F(AppLifecycleRoundTripTest, AwayPausesAsThePauseMenuDoesAndTheGameWaitsForThePlayer) {
  // Driving off at full power with the motor humming.
  Controller* handle = FindObjectOfType<ControllerUI>()->controller.get();
  handle->SetHandleRotation(90, true);
  Frames(100);
  ASSERT_GT(player->speed, 0);
  // A save that fails halfway (a full disk) leaves a setting in memory only.
  const std::string settings = DataFile("Settings.xml"), kept(500, 'x');
  const std::string before = ReadBytes(settings);
  {
    testing::FileSizeLimit limit(before.size() + 10);
    FilePrefs::SetString("RepaintsUrl", kept);
  }
  ASSERT_EQ(ReadBytes(settings), before);

  AppLifecycle::EnterBackground();
  EXPECT_TRUE(menu->GameIsPaused);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(menu->pauseMenuUI->activeSelf()) << "the pause menu is what the player comes back to";
  EXPECT_FALSE(menu->inGameUI->activeSelf());
  EXPECT_FALSE(menu->allAudioSources.empty()) << "the sounds were recorded by the menu's own Pause";
  NewProcess();  // what a phone ending the app now would leave
  EXPECT_EQ(FilePrefs::GetString("RepaintsUrl"), kept) << "the settings were flushed";

  // Away (on desktop the frames go on): nothing of the game moves.
  const double gameTime = Time::timeAsDouble();
  const Vector3 at = player->transform()->position();
  Frames(250);
  EXPECT_EQ(Time::timeAsDouble(), gameTime);
  EXPECT_EQ(player->transform()->position(), at);

  // Back: still paused until the player resumes (Escape, or the back button).
  AppLifecycle::EnterForeground();
  Frames(50);
  EXPECT_TRUE(menu->GameIsPaused);
  EXPECT_EQ(Time::timeAsDouble(), gameTime);
  Press(KeyCode::Escape);
  EXPECT_FALSE(menu->GameIsPaused);
  Frames(50);
  EXPECT_GT(Time::timeAsDouble(), gameTime);
  EXPECT_NE(player->transform()->position(), at) << "the car drives on";
  EXPECT_EQ(world.loopExceptions(), 0);
}

TEST_F(AppLifecycleRoundTripTest, GoingAwayWhilePausedKeepsTheMenusOwnRecord) {
  // Opened by the player, then the app goes away and back: one pause, not two, so
  // resuming wakes exactly the sounds the player's pause held.
  Press(KeyCode::Escape);
  ASSERT_TRUE(menu->GameIsPaused);
  const auto recorded = menu->allAudioSources.size();
  const auto volumes = menu->initialAudioSourceVolumes;
  AppLifecycle::EnterBackground();
  AppLifecycle::EnterForeground();
  EXPECT_EQ(menu->allAudioSources.size(), recorded);
  EXPECT_EQ(menu->initialAudioSourceVolumes, volumes);
  Press(KeyCode::Escape);
  EXPECT_FALSE(menu->GameIsPaused);
  EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace
}  // namespace zelv
