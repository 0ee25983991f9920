// The pause menu of a map: pausing freezes the game's clock and its sounds while the
// interface goes on; resume, restart and leaving for the menu bring it back.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "game/menu/PauseMenu.h"
#include "game/menu/SceneLoading.h"
#include "game/menu/Scenes.h"
#include "game/vehicle/InMapSpeedometers.h"
#include "game/menu/MenuTestSupport.h"

namespace zelv {
namespace {

// Counts the steps it gets and runs a task that waits two seconds of game time.
class StepProbe : public Component {
 public:
  ZELV_COMPONENT(StepProbe)
  int fixed = 0, frames = 0;
  bool waited = false;
  // Started with the map's first frame, so part of the two seconds has already passed when a test
  // pauses.
  void Start() override { StartCoroutine(Wait()); }
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++frames; }
  Task Wait() {
    // The wait counts scaled time, so at time scale 0 it cannot end, however many frames run.
    co_await WaitForSeconds(2);
    waited = true;
  }
};

std::shared_ptr<AudioClip> Tone(const char* name) {
  return std::make_shared<AudioClip>(name, 1, 1000, std::vector<int16_t>(60000, 100));  // a minute long
}

class PauseMenuTest : public test::SceneFlowFixture {
 protected:
  // The null backend is chosen before the map is built, so its sources play without a sound
  // device. Index 1 is the map; the frame after the load comes before the lookups, so they find
  // the map's objects. A failed ASSERT here keeps the test body from running, and menu is never
  // used while null.
  void SetUp() override {
    SceneFlowFixture::SetUp();
    world.Service<AudioSystem>().UseBackend(AudioBackendKind::Null);
    SetBuildList({"Menu", "Map"}, [this](const std::string& name) {
      // The menu scene gets nothing but its fade, so nothing in it could undo a pause left behind
      // by the map.
      if (name == "Map") BuildMap();
    });
    SceneManager::LoadScene(1);
    Frames(1);
    menu = FindObjectOfType<PauseMenu>();
    probe = FindObjectOfType<StepProbe>();
    ASSERT_NE(menu, nullptr);
  }
  void BuildMap() {
    GameObject::Create("Ears")->AddComponent<AudioListener>();
    GameObject::Create("Probe")->AddComponent<StepProbe>();
    GameObject* ui = GameObject::Create("DrivingInterface");
    GameObject* panel = GameObject::Create("PausePanel");
    GameObject* loading = GameObject::Create("Loading");
    auto source = [](const char* name, float volume, bool play) {
      GameObject* g = GameObject::Create(name);
      // The object is inactive while its source is set up, so it wakes with playOnAwake already
      // off. A sound then plays only through the explicit Play below, which must come after the
      // object is active again.
      g->SetActive(false);
      auto* s = g->AddComponent<AudioSource>();
      s->playOnAwake = false;
      s->loop = true;
      s->clip = Tone(name);
      s->volume = volume;
      g->SetActive(true);
      if (play) s->Play();
      return s;
    };
    source("Horn", 1, true);
    source("Motor", 0, true);  // a car at a standstill: its hum plays, silent
    source("Bell", 1, false);
    GameObject* clickObject = GameObject::Create("Click");
    auto* click = clickObject->AddComponent<AudioSource>();
    click->ignoreListenerPause = true;  // an interface sound
    GameObject* gauges = GameObject::Create("Gauges");
    auto* speedometers = gauges->AddComponent<InMapSpeedometers>();
    SpeedometerProperties gauge;
    gauge.tramName = "T3SU";
    gauge.speedometer = GameObject::Create("Gauge", gauges->transform());
    speedometers->properties.push_back(gauge);
    GameObject* m = GameObject::Create("PauseMenu");
    auto* p = m->AddComponent<PauseMenu>();
    p->inGameUI = ui;
    p->pauseMenuUI = panel;
    p->loading = loading;
    GameObject* toMenu = GameObject::Create("ToMenu", m->transform());
    auto* scenes = toMenu->AddComponent<Scenes>();
    // Index 0 is the menu in the build list. With a wait of one second, the 1.2 seconds run by the
    // test that leaves for the menu are enough to get there.
    scenes->_sceneNumber = 0;
    scenes->nextSceneIsMenu = true;
    scenes->waitTimer = 1;
  }
  AudioSource* Source(const char* name) { return GameObject::Find(name)->GetComponent<AudioSource>(); }
  // Holds the key for one frame and lets go for another, so a second Press of the same key counts
  // as a new one. Each call uses up 0.04 seconds, which matters to tests that time a wait.
  void Press(KeyCode key) {
    Input::system().QueueKey(key, true);
    Frames(1);
    Input::system().QueueKey(key, false);
    Frames(1);
  }

  PauseMenu* menu = nullptr;
  StepProbe* probe = nullptr;
};

TEST_F(PauseMenuTest, PauseFreezesFixedStepsAndGameTimeWaitsWhileFramesGoOn) {
  EXPECT_TRUE(menu->inGameUI->activeSelf());
  EXPECT_FALSE(menu->pauseMenuUI->activeSelf());
  // Ten frames of 0.02 s put 0.2 s on the two-second wait before the pause.
  Frames(10);
  menu->Pause();
  EXPECT_TRUE(menu->GameIsPaused);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(menu->pauseMenuUI->activeSelf());
  EXPECT_FALSE(menu->inGameUI->activeSelf());
  // Taken after Pause, so steps from before it do not count against the frozen clock.
  const int fixed = probe->fixed, frames = probe->frames;
  Seconds(5);
  EXPECT_EQ(probe->fixed, fixed);
  EXPECT_FALSE(probe->waited);
  // Five seconds are 250 frames of 0.02 s; the limit of 200 leaves some room.
  EXPECT_GT(probe->frames, frames + 200);
  menu->Resume();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(menu->pauseMenuUI->activeSelf());
  EXPECT_TRUE(menu->inGameUI->activeSelf());
  // With the 0.2 s from before the pause this makes 2.3 s of game time, just over the two seconds.
  // Had the wait counted the paused five seconds, the check above would have failed.
  Seconds(2.1f);
  EXPECT_TRUE(probe->waited);
  EXPECT_GT(probe->fixed, fixed + 100);
}

TEST_F(PauseMenuTest, TheLoadingOverlayGoesAfterThreeSecondsOfGameTime) {
  // About one second before the pause and 2.1 after it pass the three seconds together. If the
  // paused five counted, the overlay would be gone at the first check.
  Seconds(1);
  menu->Pause();
  Seconds(5);
  EXPECT_TRUE(menu->loading->activeSelf()) << "paused, the map's clock stood still";
  menu->Resume();
  Seconds(2.1f);
  EXPECT_FALSE(menu->loading->activeSelf());
}

TEST_F(PauseMenuTest, SoundsHoldWhilePausedAndGoOnAfterResume) {
  AudioSource* horn = Source("Horn");
  AudioSource* motor = Source("Motor");
  AudioSource* bell = Source("Bell");
  ASSERT_TRUE(horn->isPlaying());
  menu->Pause();
  EXPECT_TRUE(horn->isPaused());
  // The motor has volume 0 but is playing, so it must be held like the horn; picking sounds by
  // loudness would miss it.
  EXPECT_TRUE(motor->isPaused());
  EXPECT_FALSE(bell->isPlaying());
  EXPECT_TRUE(AudioListener::pause()) << "a sound started in the menu waits too";
  // The playing position is compared as well, since a paused flag alone would not show that the
  // sound stands still.
  const float at = horn->time();
  Seconds(2);
  EXPECT_FLOAT_EQ(horn->time(), at);
  menu->Resume();
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_TRUE(horn->isPlaying());
  EXPECT_TRUE(motor->isPlaying()) << "a hum at volume 0 must rise again when the car moves off";
  EXPECT_FALSE(bell->isPlaying()) << "a sound that was not playing does not start";
  // The interface's own sounds are not the pause's to hold.
  for (auto& s : menu->allAudioSources) EXPECT_NE(s->gameObject()->name, "Click");
}

TEST_F(PauseMenuTest, AfterReloadListAResumeWakesNothingAndLeavesTheGaugesAlone) {
  // Without a car to show, the gauges' start routine hides every gauge: a gauge left
  // shown tells that the routine did not run.
  GameObject* gauge = GameObject::Find("Gauges")->transform()->Find("Gauge")->gameObject();
  menu->Pause();
  menu->ReloadList();  // a saved fleet was spawned while paused
  gauge->SetActive(true);
  menu->Resume();
  EXPECT_TRUE(Source("Horn")->isPaused());
  EXPECT_TRUE(gauge->activeSelf());
  // An ordinary pause and resume after it runs the routine again.
  Source("Bell")->Play();
  // This round is checked on the bell, which was started after the first resume; the horn is still
  // held from the round before.
  menu->Pause();
  menu->Resume();
  EXPECT_TRUE(Source("Bell")->isPlaying());
  EXPECT_FALSE(gauge->activeSelf());
}

TEST_F(PauseMenuTest, EscapeOpensAndClosesTheMenuTheButtonOpensItF1HidesTheInterface) {
  Press(KeyCode::Escape);
  EXPECT_TRUE(menu->GameIsPaused);
  Press(KeyCode::Escape);
  EXPECT_FALSE(menu->GameIsPaused);
  // The button is held for a frame and released; the menu must still be open afterwards, so the
  // release does not close it.
  Input::system().QueueVirtualButton("Pause", true);
  Frames(1);
  Input::system().QueueVirtualButton("Pause", false);
  Frames(1);
  EXPECT_TRUE(menu->GameIsPaused);
  menu->Resume();
  // F1 is pressed with the menu closed, so a hidden interface here comes from the key and not from
  // a pause.
  Press(KeyCode::F1);
  EXPECT_FALSE(menu->inGameUI->activeSelf());
  EXPECT_FALSE(menu->GameIsPaused);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  Press(KeyCode::F1);
  EXPECT_TRUE(menu->inGameUI->activeSelf());
}

TEST_F(PauseMenuTest, RestartReloadsTheMapOnceAfterASecondAlsoFromPause) {
  menu->Pause();
  menu->RestartScene();
  menu->RestartScene();  // a double click
  // The clock runs again from the call itself, not from the load a second later.
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(Logged(LogType::Log, "Перезапуск сцены"));
  EXPECT_TRUE(FindObjectOfType<Fade>(true)->animator->GetBool("Out"));
  Press(KeyCode::Escape);  // keys do nothing while the screen fades away
  // RestartScene has restored the clock but left this flag as Pause set it. Had Escape been
  // handled, the flag would now be false.
  EXPECT_TRUE(menu->GameIsPaused);
  // Press took 0.04 s, so this is 0.84 s after the restart, short of the one-second wait. The next
  // 0.4 s go past it. A second load from the double click would raise the count to 3.
  Seconds(0.8f);
  EXPECT_EQ(builds["Map"], 1);
  Seconds(0.4f);
  EXPECT_EQ(builds["Map"], 2);
  EXPECT_EQ(Active(), "Map");
  EXPECT_FALSE(AudioListener::pause()) << "the new map starts with its sounds";
  // The fixture's menu pointer belongs to the map that was unloaded, so the new map's menu is
  // looked up.
  EXPECT_FALSE(FindObjectOfType<PauseMenu>()->GameIsPaused);
}

TEST_F(PauseMenuTest, ToTheMenuFromPauseUnfreezesTheGameAndLoadsTheMenu) {
  menu->Pause();
  FindObjectOfType<Scenes>(true)->NextScene();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(Logged(LogType::Log, "Выход в меню"));
  Seconds(1.2f);
  EXPECT_EQ(Active(), "Menu");
  // The sound pause is global and the menu scene built here has no PauseMenu to lift it, so
  // leaving the map has to.
  EXPECT_FALSE(AudioListener::pause());
  // The guard is released once the menu is loaded; otherwise the next scene change would be
  // refused.
  EXPECT_FALSE(SceneChangeUnderWay());
}

}  // namespace
}  // namespace zelv
