// The fleet on every shipped map, loaded headless as the game loads it and used through
// the windows' own buttons: every model of the catalogue is placed on its spawn track
// and stays on the rails, and a train placed, routed, saved, removed and loaded comes
// back as it stood.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <thread>

#include "engine/Engine.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Toggle.h"
#include "game/GameStart.h"
#include "game/fleet/RoutesMenu.h"
#include "game/fleet/SaveLoadManager.h"
#include "game/fleet/SpawnerItem.h"
#include "game/fleet/SpawnerRemover.h"
#include "game/fleet/Switcher.h"
#include "game/vehicle/Bogie.h"
#include "game/vehicle/Tram.h"
#include "game/vehicle/WaypointContainer.h"
#include "support/LogCapture.h"

namespace zelv {
namespace {

namespace fs = std::filesystem;

const std::string kWindows = "DrivingInterface/FleetWindows";

float DistanceToPolyline(const Vector3& p, const WaypointContainer& w) {
  float best = std::numeric_limits<float>::max();
  for (int i = 0; i + 1 < w.count(); ++i) {
    const Vector3 a = w.waypoints[i]->transform()->position(), b = w.waypoints[i + 1]->transform()->position();
    const Vector3 ab = b - a;
    const float t = glm::dot(ab, ab) > 0 ? Mathf::Clamp01(glm::dot(p - a, ab) / glm::dot(ab, ab)) : 0.0f;
    best = std::min(best, Vec3::Distance(p, a + ab * t));
  }
  return best;
}

class FleetMapsTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    fs::remove_all(fs::path(Application::persistentDataPath()) / "Saves");
    std::string error;
    ASSERT_TRUE(GameStart::Run(GameStartOptions::ForScene(GetParam()), &error)) << error;
    Frame();
    switcher = FindObjectOfType<Switcher>();
    spawner = FindObjectOfType<SpawnerRemover>();
    loader = FindObjectOfType<SaveLoadManager>();
    ASSERT_TRUE(switcher && spawner && loader);
    // The fleet's buttons are in the driving screen's list of windows, behind its toggle.
    GameObject* windows = GameObject::Find("DrivingInterface/Status/Tools/Windows");
    ASSERT_NE(windows, nullptr);
    windows->GetComponent<Toggle>()->SetIsOn(true);
  }
  void TearDown() override { fs::remove_all(fs::path(Application::persistentDataPath()) / "Saves"); }

  void Frame(int n = 1) { world.RunFrames(n, 0.02f); }
  GameObject* Find(const std::string& path) {
    GameObject* g = GameObject::Find(kWindows + "/" + path);
    EXPECT_NE(g, nullptr) << path;
    return g;
  }
  void Press(const std::string& path) {
    GameObject* g = Find(path);
    Button* b = g ? g->GetComponent<Button>() : nullptr;
    ASSERT_NE(b, nullptr) << path;
    ASSERT_TRUE(b->IsActive() && b->IsInteractable()) << path << " is not usable";
    BaseEventData submit;
    b->OnSubmit(submit);
  }
  // Moves the player car by car (as Tab does) to the car at `index`.
  void Seat(size_t index) {
    for (size_t n = 0; n < switcher->trams.size() && switcher->currentTram != static_cast<int32_t>(index); ++n) {
      switcher->Switch();
    }
    ASSERT_EQ(switcher->currentTram, static_cast<int32_t>(index));
  }
  size_t IndexOf(const Tram* t) const {
    for (size_t i = 0; i < switcher->trams.size(); ++i) {
      if (switcher->trams[i].get() == t) return i;
    }
    return switcher->trams.size();
  }
  // Chooses a model by its button, the longest train it runs in, and presses the spawn
  // button; returns the new cars, head first.
  std::vector<Tram*> SpawnThroughTheWindow(const std::string& model, int cars) {
    Press("Buttons/Vehicles");
    Press("Spawner/Models/" + model);
    if (cars > 1) spawner->SME->SetValue(cars - 1);
    const std::vector<Ref<Tram>> before = switcher->trams;
    Press("Spawner/Spawn");
    for (int i = 0; i < 10 && spawner->IsSpawning(); ++i) Frame();
    std::vector<Tram*> added;
    for (const Ref<Tram>& t : switcher->trams) {
      if (std::find(before.begin(), before.end(), t) == before.end()) added.push_back(t.get());
    }
    return added;
  }

  World world;
  testing::LogCapture log;
  Switcher* switcher = nullptr;
  SpawnerRemover* spawner = nullptr;
  SaveLoadManager* loader = nullptr;
};

TEST_P(FleetMapsTest, EveryModelIsPlacedOnItsTrackStaysOnTheRailsAndIsRemovedAgain) {
  const std::vector<std::string> models{"T3SU", "605", "MTV-82", "LMLVS", "ZiU-9"};
  ASSERT_EQ(spawner->tramProperties.size(), models.size());
  for (size_t m = 0; m < models.size(); ++m) {
    const TramProperties& props = spawner->tramProperties[m];
    SCOPED_TRACE(props.tramName);
    EXPECT_EQ(props.tramName, models[m]);
    ASSERT_TRUE(props._enabled);
    Press("Buttons/Vehicles");
    GameObject* button = Find("Spawner/Models/" + props.tramName);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->GetComponent<SpawnerItem>()->button->IsInteractable());

    const int cars = props.canHaveSME ? 3 : 1;
    const size_t fleetBefore = switcher->trams.size();
    const std::vector<Tram*> train = SpawnThroughTheWindow(props.tramName, cars);
    ASSERT_EQ(train.size(), static_cast<size_t>(cars));
    const std::vector<std::string> logged = log.Of(LogType::Log);
    EXPECT_NE(std::find(logged.begin(), logged.end(),
                        "Создан состав: " + props.tramName + ", вагонов: " + std::to_string(cars)),
              logged.end());
    const Vector3 origin = train.front()->transform()->position();
    const WaypointContainer* start = props.startPath ? props.startPath.get() : spawner->path.get();
    size_t j = 0;
    for (Tram* car : train) {
      EXPECT_EQ(car->currentRoute.get(), start);
      EXPECT_EQ(car->slave, car != train.front());
      for (Bogie* b : {car->move._frontBogie.get(), car->move._rearBogie.get()}) {
        EXPECT_EQ(b->currentWaypointIndex, props.startWP.at(j++));
      }
    }
    // The train runs on for two seconds at walking pace: each bogie heads for the right
    // point from the start, so the bogies of a car keep their spacing and stay on the rails.
    auto spacing = [](Tram* car) {
      return Vec3::Distance(car->move._frontBogie->transform()->position(), car->move._rearBogie->transform()->position());
    };
    std::vector<float> spacings;
    for (Tram* car : train) spacings.push_back(spacing(car));
    for (int f = 0; f < 100; ++f) {
      train.front()->AI = false;
      train.front()->speed = 2;
      Frame();
    }
    EXPECT_GT(Vec3::Distance(train.front()->transform()->position(), origin), 2.0f) << "the train did not move";
    for (size_t k = 0; k < train.size(); ++k) {
      EXPECT_NEAR(spacing(train[k]), spacings[k], 0.2f) << train[k]->prefab->name;
      for (Bogie* b : train[k]->prefab->GetComponentsInChildren<Bogie>()) {
        ASSERT_NE(b->waypointContainer.get(), nullptr);
        EXPECT_LT(DistanceToPolyline(b->transform()->position(), *b->waypointContainer), 0.3f) << b->gameObject()->name;
      }
    }
    train.front()->speed = 0;

    Seat(IndexOf(train.front()));
    Press("Spawner/Remove");
    EXPECT_EQ(switcher->trams.size(), fleetBefore);
    ASSERT_NE(switcher->current(), nullptr);
    for (Tram* car : train) EXPECT_NE(switcher->current(), car);
    Frame();
    EXPECT_EQ(std::count_if(switcher->trams.begin(), switcher->trams.end(), [](const Ref<Tram>& t) { return t->playerHere; }),
              1);
  }
  EXPECT_TRUE(log.Of(LogType::Error).empty()) << log.Of(LogType::Error).front();
}

// A new tram given a route drives off the spawn place by its bot: nothing of the map
// stands in its way (a car parked ahead of the place kept every new car queued).
TEST_P(FleetMapsTest, ANewTramWithARouteDrivesAwayFromTheSpawnPlace) {
  const std::vector<Tram*> train = SpawnThroughTheWindow("T3SU", 1);
  ASSERT_EQ(train.size(), 1u);
  Tram* tram = train.front();
  Press("Buttons/RoutesButton");
  Frame();
  RoutesMenu* routes = Find("Routes")->GetComponent<RoutesMenu>();
  ASSERT_FALSE(routes->routeProperties.empty());
  tram->route = routes->routeProperties.front().routeName;
  tram->AI = true;
  const Vector3 origin = tram->transform()->position();
  std::string blocker;
  // A minute: a bot on a free way covers far more than 40 m in it, a stop's dwell included.
  for (int f = 0; f < 3000 && Vec3::Distance(tram->transform()->position(), origin) < 40.0f; ++f) {
    Frame();
    if (GameObject* seen = tram->botControl.whoISee.get(); seen && tram->speed == 0) blocker = seen->name;
  }
  EXPECT_GT(Vec3::Distance(tram->transform()->position(), origin), 40.0f) << "stood behind " << blocker;
}

TEST_P(FleetMapsTest, ATrainPlacedRoutedSavedAndRemovedIsLoadedBackAsItStood) {
  std::vector<Tram*> train = SpawnThroughTheWindow("605", 3);
  ASSERT_EQ(train.size(), 3u);
  Seat(IndexOf(train.front()));
  Press("Buttons/RoutesButton");
  RoutesMenu* routes = Find("Routes")->GetComponent<RoutesMenu>();
  ASSERT_FALSE(routes->routeProperties.empty());
  Frame();
  const std::string route = routes->routeProperties.back().routeName;
  routes->routesList->SetValue(static_cast<int>(routes->routeProperties.size()) - 1);
  Press("Routes/Select");
  EXPECT_EQ(train.front()->route, route);
  // The route reaches the trailing cars through the train; it waits in the depot
  // meanwhile, doors closed, so nothing moves it before the save.
  for (Tram* car : train) car->AI = false;
  Frame(5);

  std::vector<std::string> names;
  for (const Ref<Tram>& t : switcher->trams) names.push_back(t->prefab->name);
  std::vector<Vector3> places;
  for (Tram* car : train) places.push_back(car->transform()->position());
  const std::vector<std::string> trainNames{train[0]->prefab->name, train[1]->prefab->name, train[2]->prefab->name};

  Press("Buttons/Saves");
  ASSERT_TRUE(Find("SaveLoad")->activeSelf());
  loader->inputField->SetText("Депо");
  Press("SaveLoad/Save");
  // The file is written on a worker; the window shows the result a frame after.
  for (int i = 0; i < 10000 && loader->IsSaving(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    world.RunFrame(0.001f);
  }
  ASSERT_FALSE(loader->IsSaving());
  ASSERT_EQ(loader->dropdown->options.size(), 1u);
  EXPECT_EQ(loader->dropdown->options[0].text, "Депо");

  Seat(IndexOf(train.front()));
  Press("Spawner/Remove");
  Frame();
  ASSERT_EQ(switcher->trams.size(), names.size() - 3);

  Press("SaveLoad/Load");
  // The cars come a few a frame, then their couplings and the player's seat.
  for (int i = 0; i < 100 && loader->IsRestoring(); ++i) Frame();
  ASSERT_FALSE(loader->IsRestoring());
  std::vector<std::string> back;
  for (const Ref<Tram>& t : switcher->trams) back.push_back(t->prefab->name);
  EXPECT_EQ(back, names);
  std::vector<Tram*> restored;
  for (const std::string& n : trainNames) {
    auto it = std::find_if(switcher->trams.begin(), switcher->trams.end(),
                           [&](const Ref<Tram>& t) { return t->prefab->name == n; });
    ASSERT_NE(it, switcher->trams.end()) << n;
    restored.push_back(it->get());
  }
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(trainNames[k]);
    EXPECT_LT(Vec3::Distance(restored[k]->transform()->position(), places[k]), 1e-3f);
    EXPECT_EQ(restored[k]->route, route);
    EXPECT_EQ(restored[k]->slave, k > 0);
    EXPECT_EQ(restored[k]->head.get(), k > 0 ? restored[k - 1] : nullptr);
    EXPECT_EQ(restored[k]->tail.get(), k < 2 ? restored[k + 1] : nullptr);
  }
  EXPECT_EQ(std::count_if(switcher->trams.begin(), switcher->trams.end(), [](const Ref<Tram>& t) { return t->playerHere; }),
            1);
  EXPECT_TRUE(log.Of(LogType::Error).empty()) << log.Of(LogType::Error).front();
}

INSTANTIATE_TEST_SUITE_P(Maps, FleetMapsTest, ::testing::Values("FirstMap", "CityMap", "WinterMap"));

}  // namespace
}  // namespace zelv
