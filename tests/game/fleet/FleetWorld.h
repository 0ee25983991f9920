#pragma once
// A small map for the fleet tests, built in code: a straight track "Track/Line" (with a
// branch "Track/Branch" and a car park "Museum" outside the fleet), the vehicle parent
// "Switcher", a spawn point, and the "Fleet" object with the spawner, save and load and
// the window keys. The catalogue's models are small template files the fixture writes:
// "M" (two bogies, runs in trains), "K" (runs alone), "P" (three bogies, like a car
// with a rear section) and "D" (not available).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/fleet/SaveLoadManager.h"
#include "game/fleet/SpawnerItem.h"
#include "game/fleet/SpawnerRemover.h"
#include "game/fleet/SpawnerUI.h"
#include "game/fleet/Switcher.h"
#include "game/localization/LocalizationManager.h"
#include "game/storage/FilePrefs.h"
#include "game/storage/StatisticSystem.h"
#include "game/vehicle/Bogie.h"
#include "game/vehicle/Tram.h"
#include "game/vehicle/WaypointContainer.h"
#include "support/LogCapture.h"

namespace zelv::testing {

namespace fs = std::filesystem;

// A car template: top object `name` holding the body `name` (the Tram) and `bogies`
// bogie objects, the first the front one at z = 8, the second the rear one at 0.
inline std::string CarTemplate(const std::string& name, int bogies) {
  std::string kids;
  for (int i = 0; i < bogies; ++i) {
    const char* bogie = i == 0 ? "FrontBogie" : i == 1 ? "RearBogie" : "SectionBogie";
    const int z = i == 0 ? 8 : i == 1 ? 0 : -8;
    kids += R"(, {"name": ")" + std::string(bogie) + R"(", "position": [0, 0, )" + std::to_string(z) +
            R"(], "components": [{"component": "Bogie", "speed": 0}]})";
  }
  return R"({"root": {"name": ")" + name + R"(", "children": [
    {"name": ")" + name + R"(", "tag": "Tram", "components": [
      {"component": "Tram", "prefab": ")" + name + R"(", "cameras": [")" + name + "/" + name + R"(/Camera"],
       "move": {"frontBogie": ")" + name + R"(/FrontBogie", "rearBogie": ")" + name + R"(/RearBogie"}}],
     "children": [{"name": "Camera", "tag": "MainCamera", "components": [{"component": "Camera", "enabled": false}]}]})" +
         kids + "]}}";
}

class FleetWorld : public ::testing::Test {
 protected:
  FleetWorld() {
    // A fresh data folder (the cars write their mileage to the statistics store).
    fs::remove_all(Application::persistentDataPath());
    fs::create_directories(Application::persistentDataPath());
    FilePrefs::ResetForTests();
    StatisticSystem::ResetForTests();
    folder = fs::path(Application::persistentDataPath()).parent_path() / "fleet-templates";
    fs::create_directories(folder);
    models = {{"M", Template("M", 2), true, true}, {"K", Template("K", 2), false, true},
              {"P", Template("P", 3), false, true}, {"D", Template("D", 2), false, false}};

    LocalizationManager* words = LocalizationManager::Instance();
    words->localizedText = {{"нет", "нет"}, {"выбранныйтрамвай", "Выбранная модель"},
                            {"текущийтроллейбус", "Вы управляете: "}, {"местозанято", "Место занято"},
                            {"нетмаршрутов", "Нет маршрутов"}, {"текущиймаршрут", "Текущий маршрут"},
                            {"еслинельзя", "Нельзя"}, {"описание1", "Первый"}, {"описание2", "Второй"}};
    words->isInitialized = true;

    GameObject* track = GameObject::Create("Track");
    line = Segment("Line", track, 60, {0, 0, 0});
    branch = Segment("Branch", track, 20, {0, 0, 118});
    museum = GameObject::Create("Museum");

    GameObject* parent = GameObject::Create("Switcher");
    switcher = parent->AddComponent<Switcher>();
    spawnPoint = GameObject::Create("SpawnPoint")->transform();
    spawnPoint->SetPosition({0, 0, 60});

    GameObject* fleet = GameObject::Create("Fleet");
    fleet->SetActive(false);
    spawner = fleet->AddComponent<SpawnerRemover>();
    loader = fleet->AddComponent<SaveLoadManager>();
    keys = fleet->AddComponent<SpawnerUI>();
    spawner->switcher = switcher;
    spawner->path = line;
    spawner->spawnPoint = spawnPoint;
    spawner->SME = Widget<Dropdown>("Cars");
    spawner->SME->AddOptions(std::vector<std::string>{"1", "2", "3"});
    spawner->status = Widget<Text>("Status");
    spawner->removeButton = Widget<Button>("Remove");
    for (const Model& m : models) {
      TramProperties p;
      p.tramName = m.name;
      p.tramPrefab = m.prefab;
      p.canHaveSME = m.sme;
      p._enabled = m.enabled;
      // Spawned at z = 60: bogies at 68 and 60, then 16 m further back per car.
      p.startWP = {34, 30, 26, 22, 18, 14};
      p.SMEoffset = {0, 0, -16};
      spawner->tramProperties.push_back(p);
    }
    loader->parentObject = parent;
    loader->spawnerRemover = spawner;
    loader->mapName = "TestMap";
    loader->inputField = Widget<InputField>("SaveName");
    loader->dropdown = Widget<Dropdown>("Saves");
    loader->loadButton = Widget<Button>("Load");
    loader->status = Widget<Text>("SaveStatus");
    loader->warnWindow = GameObject::Create("Confirm");
    loader->warnWindow->SetActive(false);
  }

  ~FleetWorld() override {
    FilePrefs::ResetForTests();
    StatisticSystem::ResetForTests();
  }

  struct Model {
    std::string name;
    TemplateRef prefab;
    bool sme = false;
    bool enabled = true;
  };

  TemplateRef Template(const std::string& name, int bogies) {
    const fs::path p = folder / (name + ".json");
    std::ofstream(p) << CarTemplate(name, bogies);
    std::string error;
    TemplateRef t = SceneFile::LoadTemplate(p.string(), &error);
    EXPECT_TRUE(t.valid()) << error;
    return t;
  }

  template <class T>
  T* Widget(const std::string& name) {
    return GameObject::CreateWith<RectTransform>(name)->AddComponent<T>();
  }

  WaypointContainer* Segment(const std::string& name, GameObject* parent, int points, Vector3 origin) {
    GameObject* g = GameObject::Create(name, parent->transform());
    auto* s = g->AddComponent<WaypointContainer>();
    for (int i = 0; i < points; ++i) {
      GameObject* p = GameObject::Create(std::to_string(i), g->transform());
      p->transform()->SetPosition(origin + Vector3(0, 0, 2.0f * static_cast<float>(i)));
      s->waypoints.emplace_back(p->AddComponent<Waypoint>());
    }
    return s;
  }

  // A car of model `model` named `name` under the vehicle parent, its rear bogie at z.
  Tram* Place(const std::string& model, const std::string& name, float z, Transform* parent = nullptr) {
    const Model* m = nullptr;
    for (const Model& x : models) {
      if (x.name == model) m = &x;
    }
    const Vector3 at(0, 0, z);
    const Quaternion facing(1, 0, 0, 0);
    GameObject* g = SceneFile::Instantiate(m->prefab, parent ? parent : switcher->transform(), nullptr, &at, &facing);
    g->name = name;
    Tram* t = g->GetComponentInChildren<Tram>();
    t->currentRoute = line;
    for (Bogie* b : g->GetComponentsInChildren<Bogie>()) {
      b->waypointContainer = line;
      b->currentWaypointIndex = static_cast<int>(b->transform()->position().z / 2) + 1;
    }
    return t;
  }

  // Starts the map: the fleet's list and the player's seat (the first car).
  void Start() {
    switcher->UpdateTramsList();
    switcher->currentTram = 0;
    spawner->gameObject()->SetActive(true);
    Frame();
  }

  void Frame(int n = 1) { world.RunFrames(n, 0.02f); }

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Ref<Tram>& t : switcher->trams) out.push_back(t ? t->prefab->name : "(none)");
    return out;
  }
  int PlayerSeats() const {
    int n = 0;
    for (const Ref<Tram>& t : switcher->trams) n += t && t->playerHere ? 1 : 0;
    return n;
  }
  bool Logged(LogType type, const std::string& part) const {
    for (const std::string& m : log.Of(type)) {
      if (m.find(part) != std::string::npos) return true;
    }
    return false;
  }

  World world;
  LogCapture log;
  fs::path folder;
  std::vector<Model> models;
  WaypointContainer* line = nullptr;
  WaypointContainer* branch = nullptr;
  GameObject* museum = nullptr;
  Switcher* switcher = nullptr;
  Transform* spawnPoint = nullptr;
  SpawnerRemover* spawner = nullptr;
  SaveLoadManager* loader = nullptr;
  SpawnerUI* keys = nullptr;
};

}  // namespace zelv::testing
