// The first map's stops, loaded headless as the game loads them: platforms with their
// walkers, the player served at the first stop ahead with the hint on the way, and the
// statistics window opened from the map's interface.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Text.h"
#include "game/GameStart.h"
#include "game/bots/Stop.h"
#include "game/bots/StopHint.h"
#include "game/fleet/Switcher.h"
#include "game/localization/LocalizationManager.h"
#include "game/storage/FilePrefs.h"
#include "game/storage/StatisticSystem.h"
#include "game/vehicle/Controller.h"
#include "game/vehicle/ControllerUI.h"
#include "game/vehicle/Tram.h"
#include "tests/game/storage/StoreTestSupport.h"

namespace zelv {
namespace {

class MapStopsTest : public testing::StoreTest {
 protected:
  void Load(const std::string& map) {
    Screen::SetSize(1280, 720);
    std::string error;
    GameStartOptions o = GameStartOptions::ForScene(map);
    // The walkers' choice of doors is random: the same choices every run.
    o.seed = 1;
    ASSERT_TRUE(GameStart::Run(o, &error)) << error;
    Frame();
    switcher = FindObjectOfType<Switcher>();
    ASSERT_NE(switcher, nullptr);
    for (Stop* s : FindObjectsOfType<Stop>()) stops.push_back(s);
  }
  // With a little real time for the language file, read off the main thread.
  void Frame() {
    world.RunFrame(0.02f);
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  void Click(Vector2 p) {
    Input::system().SetMousePosition(p);
    Input::system().QueueMouseButton(0, true);
    Frame();
    Input::system().QueueMouseButton(0, false);
    Frame();
  }
  Stop* StopNamed(const std::string& name) {
    for (Stop* s : stops) {
      if (s->gameObject()->name == name) return s;
    }
    return nullptr;
  }

  World world;
  Switcher* switcher = nullptr;
  std::vector<Stop*> stops;
};

class FirstMapStopsTest : public MapStopsTest {
 protected:
  void SetUp() override {
    MapStopsTest::SetUp();
    Load("FirstMap");
  }
};

class EveryMapStopsTest : public MapStopsTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    MapStopsTest::SetUp();
    Load(GetParam());
  }
};

TEST_P(EveryMapStopsTest, EveryPlatformHasItsShelterSignMarkerAndWalkers) {
  ASSERT_GE(stops.size(), 4u);
  for (Stop* s : stops) {
    SCOPED_TRACE(s->gameObject()->name);
    EXPECT_GE(s->passenger.size(), 3u);
    EXPECT_LE(s->passenger.size(), 8u);
    EXPECT_NE(s->marker.get(), nullptr);
    EXPECT_NE(s->green, nullptr);
    EXPECT_NE(s->transform()->Find("Shelter"), nullptr);
    EXPECT_NE(s->transform()->Find("Sign"), nullptr);
    for (const Ref<Passenger>& p : s->passenger) {
      EXPECT_TRUE(p->CompareTag("Player"));
      EXPECT_NE(p->anim.get(), nullptr);
      EXPECT_TRUE(p->gameObject()->activeSelf()) << p->gameObject()->name << " vanished while waiting";
    }
  }
  // Walkers wait without a vehicle: none is sent or lost in the first seconds.
  for (int i = 0; i < 150; ++i) Frame();
  for (Stop* s : stops) {
    EXPECT_EQ(s->AllPassengersDisabled(), false);
    for (const Ref<Passenger>& p : s->passenger) {
      EXPECT_TRUE(p->gameObject()->activeSelf()) << s->gameObject()->name << "/" << p->gameObject()->name;
    }
  }
  EXPECT_EQ(world.loopExceptions(), 0);
}

INSTANTIATE_TEST_SUITE_P(Maps, EveryMapStopsTest, ::testing::Values("FirstMap", "CityMap", "WinterMap"));

// The player drives to the first stop ahead: the hint shows while the stop waits for the
// doors, the walkers board once they open, and the hint is not shown again.
TEST_F(FirstMapStopsTest, ThePlayerIsServedAtTheFirstStopWithTheHintOnTheWay) {
  Tram* player = switcher->current();
  ASSERT_NE(player, nullptr);
  Stop* stop = StopNamed("Stop2");
  ASSERT_NE(stop, nullptr);
  GameObject* hint = world.activeScene()->Find("StopsInterface/StopHint");
  ASSERT_NE(hint, nullptr);
  Controller* handle = FindObjectOfType<ControllerUI>()->controller.get();
  bool hintShown = false;
  for (int i = 0; i < 50 * 60 && !(stop->tram && player->speed == 0); ++i) {
    // Up to 5 m/s, then brake once the stop has taken the car.
    handle->SetHandleRotation(stop->tram ? -90.0f : (player->speed < 5 ? 90.0f : 0.0f), true);
    Frame();
    hintShown |= hint->activeSelf();
  }
  ASSERT_EQ(stop->tram.get(), player);
  ASSERT_TRUE(stop->tramInZone());
  handle->SetHandleRotation(0, true);
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_TRUE(hintShown);
  EXPECT_TRUE(hint->activeSelf()) << "the hint stays while the doors are shut";

  player->animParts.OpenCloseDoors();
  // Two walkers that meet face to face on their way lose one to the blocking rule; it
  // never reaches a door and is not counted. Walkers of other stops share the names, so
  // a removal counts only in the frame this stop's walker of that name went.
  int blocked = 0;
  std::map<const Passenger*, bool> wasActive;
  for (const Ref<Passenger>& p : stop->passenger) wasActive[p.get()] = p->gameObject()->activeSelf();
  size_t logSeen = log.messages.size();
  for (int i = 0; i < 50 * 40 && !stop->AllPassengersDisabled(); ++i) {
    Frame();
    std::multiset<std::string> blockedNow;
    for (; logSeen < log.messages.size(); ++logSeen) {
      const std::string& m = log.messages[logSeen].text;
      if (const size_t at = m.find(Passenger::kBlockedMessage); at != std::string::npos) blockedNow.insert(m.substr(0, at));
    }
    for (const Ref<Passenger>& ref : stop->passenger) {
      Passenger* p = ref.get();
      const bool active = p->gameObject()->activeSelf();
      if (wasActive[p] && !active && blockedNow.count(p->gameObject()->name)) ++blocked;
      wasActive[p] = active;
    }
  }
  EXPECT_TRUE(stop->AllPassengersDisabled());
  EXPECT_FALSE(hint->activeSelf());
  EXPECT_EQ(StatisticSystem::GetInt("Passengers", 0), static_cast<int>(stop->passenger.size()) - blocked);
  EXPECT_EQ(FilePrefs::GetInt(StopHint::kSettingsKey, 0), 1);
  EXPECT_EQ(world.loopExceptions(), 0);
}

// The pause menu's statistics button opens the window with the statistics text; its
// close button closes it.
TEST_F(FirstMapStopsTest, ThePauseMenuOpensTheStatisticsWindow) {
  StatisticSystem::SetInt("Passengers", 12);
  StatisticSystem::SetFloat("Probeg_LMLVS", 3.5f);
  // Past the loading overlay of the map's first seconds, with the language table read.
  for (int i = 0; i < 200 || !LocalizationManager::Instance()->isInitialized; ++i) Frame();
  GameObject* window = world.activeScene()->Find("PauseMenu/Panel/StatsWindow");
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->activeSelf());
  Input::system().QueueKey(KeyCode::Escape, true);
  Input::system().QueueKey(KeyCode::Escape, false);
  Frame();
  ASSERT_EQ(Time::timeScale(), 0) << "paused";
  Click({318, 436});  // "Статистика", second in the pause menu's column
  ASSERT_TRUE(window->activeSelf());
  Frame();
  const std::string text =
      world.activeScene()->Find("PauseMenu/Panel/StatsWindow/Scroll/Viewport/Content/Text")->GetComponent<Text>()->text();
  EXPECT_NE(text.find("Перевезено пассажиров: 12"), std::string::npos) << text;
  EXPECT_NE(text.find("Пробег LMLVS: 3.50"), std::string::npos) << text;
  for (const char* model : {"T3SU", "LMLVS", "ZiU-9"}) EXPECT_NE(text.find(model), std::string::npos) << model;
  Click({640, 166});
  EXPECT_FALSE(window->activeSelf());
  Time::SetTimeScale(1);
}


// Ten simulated minutes of traffic with the player's consist handed to the bot: every
// stop serves bots, and every walker that vanishes either stood at a door of a car (it
// boarded) or was taken off by the walkers' blocking rule, with its log line.
TEST_F(FirstMapStopsTest, TenMinutesOfTrafficServeEveryStop) {
  Input::system().QueueKey(KeyCode::M, true);
  Input::system().QueueKey(KeyCode::M, false);
  Frame();
  ASSERT_TRUE(switcher->current()->AI);
  std::map<Stop*, std::set<Tram*>> served;
  std::map<Passenger*, bool> wasActive;
  for (Stop* s : stops) {
    for (const Ref<Passenger>& p : s->passenger) wasActive[p.get()] = true;
  }
  int boarded = 0, blocked = 0, stray = 0;
  size_t logSeen = 0;
  std::string strayNames;
  auto atADoor = [](const Passenger* p) {
    const Vector3 centre = p->transform()->position() + Vector3(0, 0.9f, 0);
    for (Collider* c : Physics::OverlapSphere(centre, 0.6f, Physics::AllLayers, QueryTriggerInteraction::Collide)) {
      if (c->CompareTag("Door")) return true;
    }
    return false;
  };
  for (int frame = 0; frame < 600 * 10; ++frame) {
    world.RunFrame(0.1f);  // five fixed steps
    std::multiset<std::string> blockedNow;
    for (; logSeen < log.messages.size(); ++logSeen) {
      const std::string& m = log.messages[logSeen].text;
      const size_t at = m.find(Passenger::kBlockedMessage);
      if (at != std::string::npos) blockedNow.insert(m.substr(0, at));
    }
    // The walkers gone in this frame. A blocking message names its walker by its name
    // alone, which walkers of other stops share: the messages go first to walkers of
    // that name that are not at a door, so a walker that boarded in the same frame as a
    // blocked namesake does not take the namesake's message.
    struct Gone {
      Stop* stop;
      Passenger* walker;
      bool atDoor;
      bool counted = false;
    };
    std::vector<Gone> gone;
    for (Stop* s : stops) {
      if (Tram* t = s->tram.get(); t && t->AI) served[s].insert(t);
      for (const Ref<Passenger>& ref : s->passenger) {
        Passenger* p = ref.get();
        const bool active = p->gameObject()->activeSelf();
        if (wasActive[p] && !active) gone.push_back({s, p, atADoor(p)});
        wasActive[p] = active;
      }
    }
    for (const bool atDoor : {false, true}) {
      for (Gone& g : gone) {
        if (g.atDoor != atDoor) continue;
        if (auto it = blockedNow.find(g.walker->gameObject()->name); it != blockedNow.end()) {
          blockedNow.erase(it);
          ++blocked;
          g.counted = true;
        }
      }
    }
    for (const Gone& g : gone) {
      if (g.counted) continue;
      if (g.atDoor) {
        ++boarded;
      } else {
        ++stray;
        strayNames += " " + g.stop->gameObject()->name + "/" + g.walker->gameObject()->name;
      }
    }
    EXPECT_TRUE(blockedNow.empty()) << "a blocking message for a walker that did not vanish";
  }
  for (Stop* s : stops) EXPECT_FALSE(served[s].empty()) << s->gameObject()->name << " served no bot";
  EXPECT_GT(boarded, 20);
  EXPECT_EQ(stray, 0) << "walkers vanished neither at a door nor by the blocking rule:" << strayNames;
  EXPECT_EQ(StatisticSystem::GetInt("Passengers", 0), 0) << "bots carry passengers uncounted";
  EXPECT_EQ(world.loopExceptions(), 0);
  RecordProperty("boarded", boarded);
  RecordProperty("blocked", blocked);
}

}  // namespace
}  // namespace zelv
