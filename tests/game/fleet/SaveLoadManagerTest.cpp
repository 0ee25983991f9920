#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "engine/formats/AtomicFile.h"
#include "support/FileFaults.h"
#include "tests/game/fleet/FleetWorld.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

using testing::FleetWorld;
namespace fs = std::filesystem;

// Everything a save promises to bring back, of one car and its bogies.
struct CarState {
  std::string name, prefabName, route, head, tail;
  Vector3 position;
  Quaternion rotation;
  const WaypointContainer* currentRoute;
  bool slave;
  struct BogieState {
    Vector3 position;
    Quaternion rotation;
    const WaypointContainer* segment;
    int index;
    std::vector<const WaypointContainer*> pending;
    bool leftBehind, railsEndAhead;
  };
  std::vector<BogieState> bogies;
};

std::string NameOf(const Ref<Tram>& t) { return t ? t->prefab->name : "null"; }

std::vector<CarState> StateOf(const Switcher& s) {
  std::vector<CarState> out;
  for (const Ref<Tram>& r : s.trams) {
    Tram* t = r.get();
    CarState c{t->prefab->name, t->gameObject()->name, t->route, NameOf(t->head), NameOf(t->tail),
               t->transform()->position(), t->transform()->rotation(), t->currentRoute.get(), t->slave, {}};
    for (Bogie* b : t->prefab->GetComponentsInChildren<Bogie>(true)) {
      CarState::BogieState bs{b->transform()->position(), b->transform()->rotation(), b->waypointContainer.get(),
                              b->currentWaypointIndex, {}, !b->prevContainers.empty(), b->railsEndAhead};
      if (b->nextContainer) bs.pending.push_back(b->nextContainer.get());
      for (const auto& l : b->laterContainers) bs.pending.push_back(l.get());
      c.bogies.push_back(bs);
    }
    out.push_back(c);
  }
  return out;
}

void ExpectSame(const std::vector<CarState>& want, const std::vector<CarState>& got, bool couplings) {
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(got[i].name, want[i].name);
    EXPECT_EQ(got[i].prefabName, want[i].prefabName);
    EXPECT_EQ(got[i].route, want[i].route);
    EXPECT_EQ(got[i].slave, want[i].slave);
    EXPECT_EQ(got[i].currentRoute, want[i].currentRoute);
    EXPECT_LT(glm::length(got[i].position - want[i].position), 1e-3f);
    EXPECT_GT(std::abs(glm::dot(got[i].rotation, want[i].rotation)), 0.999999f);
    if (couplings) {
      EXPECT_EQ(got[i].head, want[i].head);
      EXPECT_EQ(got[i].tail, want[i].tail);
    }
    ASSERT_EQ(got[i].bogies.size(), want[i].bogies.size());
    for (size_t k = 0; k < want[i].bogies.size(); ++k) {
      SCOPED_TRACE(k);
      const auto &w = want[i].bogies[k], &g = got[i].bogies[k];
      EXPECT_LT(glm::length(g.position - w.position), 1e-3f);
      EXPECT_GT(std::abs(glm::dot(g.rotation, w.rotation)), 0.999999f);
      EXPECT_EQ(g.segment, w.segment);
      EXPECT_EQ(g.index, w.index);
      EXPECT_EQ(g.pending, w.pending);
      EXPECT_EQ(g.leftBehind, w.leftBehind);
      EXPECT_EQ(g.railsEndAhead, w.railsEndAhead);
    }
  }
}

class SaveLoadManagerTest : public FleetWorld {
 protected:
  // A mixed fleet: an M train of two cars, a K and a P (three bogies) coupled, a lone K
  // without a route; driven a little so that the bogies stand between points.
  void MixedFleet() {
    Tram* m0 = Place("M", "M (0)", 90);
    Tram* m1 = Place("M", "M (1)", 74);
    Tram* k = Place("K", "K (2)", 50);
    Tram* p = Place("P", "P (3)", 30);
    Tram* lone = Place("K", "K (4)", 4);
    m0->tail = m1;
    m1->head = m0;
    m1->slave = true;
    k->tail = p;
    p->head = k;
    p->slave = true;
    m0->route = "1";
    k->route = "2";
    lone->route = "";
    lone->currentRoute = nullptr;
    Start();
    for (Tram* t : {m0, k}) t->speed = 3;
    Frame(7);
    for (Tram* t : {m0, k}) t->speed = 0;
    Frame(2);
    // The M train has passed a switch zone: its bogies hold the branch to take at the
    // end of the line, the front one a second segment after it.
    m0->SetNextWaypointContainer(branch);
    m0->move._frontBogie->AddPending(line);
    // The P's section bogie has left a segment behind.
    p->prefab->GetComponentsInChildren<Bogie>()[2]->prevContainers.emplace_back(branch);
  }

  // Saves and waits until the window shows the result (the file is written on a
  // worker thread; the frames wait for it without running game time).
  void SaveAs(const std::string& name) {
    loader->inputField->SetText(name);
    loader->Save();
    WaitForSave();
  }
  void WaitForSave() {
    for (int i = 0; i < 10000 && loader->IsSaving(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      world.RunFrame(0.001f);
    }
    ASSERT_FALSE(loader->IsSaving());
  }
  void LoadNamed(const std::string& name) {
    loader->InitializeSaveSystem();
    for (size_t i = 0; i < loader->dropdown->options.size(); ++i) {
      if (loader->dropdown->options[i].text == name) loader->dropdown->SetValue(static_cast<int>(i));
    }
    ASSERT_EQ(loader->dropdown->options.at(loader->dropdown->value()).text, name);
    loader->Load();
  }
  fs::path SaveFile(const std::string& name) const { return fs::path(loader->SaveFolder()) / (name + ".xml"); }
  std::vector<std::string> Listed() const {
    std::vector<std::string> out;
    for (const auto& o : loader->dropdown->options) out.push_back(o.text);
    return out;
  }
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories(loader->SaveFolder());
    std::ofstream(SaveFile(name), std::ios::binary) << text;
  }
  std::string Read(const fs::path& p) const {
    std::string bytes;
    AtomicFile::ReadAll(p.string(), bytes);
    return bytes;
  }
};

TEST_F(SaveLoadManagerTest, ALoadBringsBackAMixedFleetExactlyAndSeatsThePlayerInTheSecondCar) {
  MixedFleet();
  const std::vector<CarState> saved = StateOf(*switcher);
  SaveAs("Смена");
  ASSERT_TRUE(fs::exists(SaveFile("Смена")));

  // The fleet changes after the save: a car goes, another comes, the train moves on.
  Object::Destroy(switcher->trams[4]->prefab.get());
  Place("M", "M (7)", 110);
  Frame();
  switcher->UpdateTramsList();
  switcher->trams[0]->speed = 5;
  Frame(20);
  std::vector<int> before;  // ids: a new car may take a removed one's memory
  for (const Ref<Tram>& t : switcher->trams) before.push_back(t->GetInstanceID());

  LocalizationManager::Instance()->localizedText["загрузкасохранения"] = "Загрузка: {0} ({1})";
  LocalizationManager::Instance()->localizedText["загружено"] = "Загружено: {0}";
  loader->carsPerFrame = 2;  // five cars over three frames
  LoadNamed("Смена");
  EXPECT_TRUE(Logged(LogType::Log, "Загрузка сохранения 'Смена'"));
  EXPECT_TRUE(Logged(LogType::Log, "Сохранение загружено"));
  // The frame of the load: the car the player ends up in comes first, and the player
  // sits in it from now on; the window counts the cars that stand.
  EXPECT_EQ(Names(), (std::vector<std::string>{"M (1)", "M (0)"}));
  EXPECT_EQ(loader->status->text(), "Загрузка: Смена (2/5)");
  int frames = 0;
  for (; frames < 10 && !loader->allTramsSpawned; ++frames) {
    ASSERT_NE(switcher->current(), nullptr);
    EXPECT_EQ(switcher->current()->prefab->name, "M (1)");
    EXPECT_EQ(PlayerSeats(), 1);
    EXPECT_TRUE(switcher->current()->playerHere);
    // Nothing drives off before the whole fleet stands.
    for (const Ref<Tram>& t : switcher->trams) EXPECT_FALSE(t->AI) << NameOf(t);
    Frame();
  }
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(loader->status->text(), "Загружено: Смена");
  // Every car where it was, in the save's order, as placing all of them in one frame
  // leaves them.
  ExpectSame(saved, StateOf(*switcher), false);
  for (const Ref<Tram>& t : switcher->trams) {
    EXPECT_TRUE(t->AI);
    EXPECT_FALSE(t->head);  // couplings come a frame later
    EXPECT_TRUE(std::find(before.begin(), before.end(), t->GetInstanceID()) == before.end());
  }
  EXPECT_TRUE(loader->IsRestoring());
  Frame(2);
  EXPECT_FALSE(loader->IsRestoring());
  ASSERT_EQ(Names(), (std::vector<std::string>{"M (0)", "M (1)", "K (2)", "P (3)", "K (4)"}));
  EXPECT_EQ(NameOf(switcher->trams[0]->tail), "M (1)");
  EXPECT_EQ(NameOf(switcher->trams[1]->head), "M (0)");
  EXPECT_EQ(NameOf(switcher->trams[2]->tail), "P (3)");
  EXPECT_EQ(NameOf(switcher->trams[3]->head), "K (2)");
  EXPECT_EQ(switcher->currentTram, 1);
  EXPECT_EQ(PlayerSeats(), 1);
  EXPECT_TRUE(switcher->trams[1]->playerHere);
  for (const char* part : {"запись", "телег", "префаб", "Tram"}) EXPECT_FALSE(Logged(LogType::Warning, part)) << part;
  EXPECT_TRUE(log.Of(LogType::Error).empty());
}

// While a load places its cars, nothing else changes the fleet: a second load, a save
// (it would record half the fleet), a spawn or a removal wait for it to finish.
TEST_F(SaveLoadManagerTest, WhileALoadPlacesItsCarsTheFleetIsLeftToIt) {
  MixedFleet();
  SaveAs("a");
  loader->carsPerFrame = 1;
  LoadNamed("a");
  ASSERT_TRUE(loader->IsRestoring());
  const std::vector<std::string> placing = Names();
  LoadNamed("a");
  loader->inputField->SetText("b");
  loader->Save();
  EXPECT_FALSE(loader->IsSaving());
  spawner->RemoveTram();
  spawner->selectedTram = "K";
  spawner->Spawn();
  EXPECT_FALSE(spawner->IsSpawning());
  EXPECT_EQ(Names(), placing);
  for (int i = 0; i < 10 && loader->IsRestoring(); ++i) Frame();
  EXPECT_FALSE(loader->IsRestoring());
  EXPECT_EQ(Names(), (std::vector<std::string>{"M (0)", "M (1)", "K (2)", "P (3)", "K (4)"}));
  EXPECT_FALSE(fs::exists(SaveFile("b")));
}

TEST_F(SaveLoadManagerTest, OneRestoredCarSeatsThePlayerInIt) {
  Place("K", "K (0)", 20);
  Start();
  SaveAs("one");
  Place("M", "M (9)", 60);
  switcher->UpdateTramsList();
  LoadNamed("one");
  Frame(2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"K (0)"}));
  EXPECT_TRUE(switcher->trams[0]->playerHere);
}

TEST_F(SaveLoadManagerTest, ASaveThatCannotBeRestoredLeavesTheFleetAsItWas) {
  MixedFleet();
  SaveAs("good");
  const std::string good = Read(SaveFile("good"));
  auto replaced = [&](const std::string& what, const std::string& with) {
    std::string s = good;
    s.replace(s.find(what), what.size(), with);
    return s;
  };
  // The first x coordinate becomes NaN.
  std::string nowhere = good;
  const size_t x = nowhere.find("<x>") + 3;
  nowhere.replace(x, nowhere.find("</x>", x) - x, "NaN");
  // Every model one this map does not have.
  std::string strangers = good;
  for (const char* model : {"M", "K", "P"}) {
    const std::string from = std::string("<prefabName>") + model + "<";
    for (size_t at = strangers.find(from); at != std::string::npos; at = strangers.find(from)) {
      strangers.replace(at, from.size(), "<prefabName>Q<");
    }
  }
  std::string many = "<SaveData><FileVersion>1</FileVersion><objects>";
  for (int i = 0; i < 100000; ++i) many += "<ObjectData/>";
  many += "</objects></SaveData>";
  struct Case {
    const char* name;
    std::string text;
    const char* logged;
  };
  const Case cases[] = {
      {"cut", good.substr(0, good.size() / 2), "повреждённый XML"},
      {"v2", replaced("<FileVersion>1<", "<FileVersion>2<"), "версия 2"},
      {"index", replaced("<currentWaypointIndex>", "<currentWaypointIndex>6"), "вне сегмента Track/Line (60 точек)"},
      {"negative", replaced("<currentWaypointIndex>", "<currentWaypointIndex>-"), "индекс точки -"},
      {"crowd", many, "100000"},
      {"nowhere", nowhere, "запись 0 (M (0)): position"},
      {"strangers", strangers, "ни одного вагона"},
  };
  std::vector<int> before;  // ids: a new car may take a removed one's memory
  for (const Ref<Tram>& t : switcher->trams) before.push_back(t->GetInstanceID());
  const std::vector<CarState> state = StateOf(*switcher);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.name, c.text);
    loader->InitializeSaveSystem();
    loader->dropdown->options.push_back({c.name, nullptr});  // the list skips some of them; a stale list does not
    loader->dropdown->SetValue(static_cast<int>(loader->dropdown->options.size()) - 1);
    loader->Load();
    Frame(3);
    std::vector<int> after;
    for (const Ref<Tram>& t : switcher->trams) after.push_back(t->GetInstanceID());
    EXPECT_EQ(after, before);
    ExpectSame(state, StateOf(*switcher), true);
    EXPECT_TRUE(Logged(LogType::Error, fs::absolute(SaveFile(c.name)).string())) << "the file is named";
    EXPECT_TRUE(Logged(LogType::Error, c.logged)) << c.logged;
    EXPECT_NE(loader->status->text(), "");
    log.messages.clear();
  }
}

TEST_F(SaveLoadManagerTest, RecordsThatCannotBePlacedAreSkippedOrKeepTheirTemplatesValues) {
  MixedFleet();
  SaveAs("mixed");
  std::string text = Read(SaveFile("mixed"));
  // The K of the second train is of a model the map lacks; the lone K stood on a
  // segment that is gone; the P's record holds one bogie less than the P has.
  text.replace(text.find("<prefabName>K<"), 14, "<prefabName>Q<");
  const std::string lone = "<tramName>K (4)</tramName>";
  const size_t at = text.find("Track/Line", text.find(lone));
  text.replace(at, 10, "Track/Gone");
  const size_t p = text.find("<tramName>P (3)</tramName>");
  const size_t third = text.rfind("<BogieData>", text.find("</bogies>", p));
  text.erase(third, text.find("</BogieData>", third) + 12 - third);
  Write("mixed", text);

  LoadNamed("mixed");
  Frame(2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"M (0)", "M (1)", "P (3)", "K (4)"}));
  EXPECT_TRUE(Logged(LogType::Warning, "Не найден префаб для трамвая Q"));
  EXPECT_TRUE(Logged(LogType::Warning, "запись 4 (K (4)): не найдены сегменты Track/Gone"));
  EXPECT_TRUE(Logged(LogType::Warning, "Количество телег не совпадает для трамвая P: сохранено 2, найдено 3"));
  // The P's head was the K that was left out: nothing to couple to.
  EXPECT_FALSE(switcher->trams[2]->head);
  // The lone K's front bogie stood on the segment that is gone: it keeps its template's
  // (none); the rear one is back on the line.
  EXPECT_FALSE(switcher->trams[3]->move._frontBogie->waypointContainer);
  EXPECT_EQ(switcher->trams[3]->move._rearBogie->waypointContainer.get(), line);
}

TEST_F(SaveLoadManagerTest, CouplingsJoinOnlyCarsOfTheSave) {
  // A car of the same name stands outside the fleet, in the museum.
  Tram* exhibit = Place("K", "Old", 100, museum->transform());
  Place("K", "K (0)", 40);
  Start();
  SaveAs("lonely");
  std::string text = Read(SaveFile("lonely"));
  text.replace(text.find("<tail>null</tail>"), 17, "<tail>Museum/Old/K</tail>");
  Write("lonely", text);
  LoadNamed("lonely");
  Frame(3);
  ASSERT_EQ(switcher->trams.size(), 1u);
  EXPECT_FALSE(switcher->trams[0]->tail);
  EXPECT_FALSE(exhibit->head);
}

TEST_F(SaveLoadManagerTest, TheListHoldsThisVersionsSavesInTheFoldersOrder) {
  Place("K", "K (0)", 20);
  Start();
  for (const char* name : {"b", "a", "c"}) SaveAs(name);
  SaveAs("a");  // replaced, listed once
  // What a crash between writing and renaming leaves goes; a save named like it stays.
  std::ofstream(fs::path(loader->SaveFolder()) / "a.xml.tmp-77-0") << "<SaveData><obj";
  SaveAs("c.xml.tmp-1");
  Write("future", Read(SaveFile("a")).replace(Read(SaveFile("a")).find("<FileVersion>1"), 14, "<FileVersion>2"));
  Write("broken", "<SaveData><obj");
  std::ofstream(fs::path(loader->SaveFolder()) / "notes.txt") << "not a save";
  fs::create_directories(loader->SaveFolder() + "/folder.xml");
  log.messages.clear();
  loader->InitializeSaveSystem();

  std::vector<std::string> expected;
  for (const auto& e : fs::directory_iterator(loader->SaveFolder())) {
    const std::string stem = e.path().stem().string();
    if (e.path().extension() == ".xml" && (stem == "a" || stem == "b" || stem == "c" || stem == "c.xml.tmp-1")) {
      expected.push_back(stem);
    }
  }
  EXPECT_EQ(Listed(), expected);
  EXPECT_EQ(expected.size(), 4u);
  EXPECT_FALSE(fs::exists(fs::path(loader->SaveFolder()) / "a.xml.tmp-77-0"));
  EXPECT_EQ(loader->dropdown->value(), 0);
  ASSERT_EQ(log.Of(LogType::Error).size(), 1u);  // the broken file; a folder is no save file
  EXPECT_TRUE(Logged(LogType::Error, "Ошибка при чтении сохранения " + fs::absolute(SaveFile("broken")).string()));
  EXPECT_FALSE(Logged(LogType::Error, "future"));
}

TEST_F(SaveLoadManagerTest, ASaveIsDeletedOnlyAfterItsConfirmation) {
  Place("K", "K (0)", 20);
  Start();
  SaveAs("keep");
  loader->InitializeSaveSystem();
  loader->ConfirmDeleteSave();  // nothing asked
  EXPECT_TRUE(fs::exists(SaveFile("keep")));

  loader->DeleteSave();
  EXPECT_TRUE(loader->warnWindow->activeSelf());
  EXPECT_FALSE(loader->loadButton->interactable());
  EXPECT_FALSE(loader->dropdown->interactable());
  loader->CancelDeleteSave();
  EXPECT_TRUE(fs::exists(SaveFile("keep")));
  EXPECT_TRUE(loader->loadButton->interactable());

  loader->DeleteSave();
  loader->ConfirmDeleteSave();
  EXPECT_FALSE(fs::exists(SaveFile("keep")));
  EXPECT_TRUE(Logged(LogType::Log, "Сохранение 'keep' удалено"));
  EXPECT_FALSE(loader->warnWindow->activeSelf());
  EXPECT_TRUE(Listed().empty());
  EXPECT_FALSE(loader->loadButton->interactable());
  loader->Load();  // nothing to load: nothing happens
  loader->DeleteSave();
  EXPECT_FALSE(loader->warnWindow->activeSelf());
}

TEST_F(SaveLoadManagerTest, ANameThatWouldLeaveTheSaveFolderWritesNothing) {
  Place("K", "K (0)", 20);
  Start();
  for (const char* name : {"../outside", "a/b", "..", "a\\..\\b", "   "}) {
    SCOPED_TRACE(name);
    SaveAs(name);
  }
  EXPECT_FALSE(fs::exists(loader->SaveFolder()));
  EXPECT_FALSE(fs::exists(fs::path(loader->SaveFolder()).parent_path() / "outside.xml"));
  SaveAs("  утро  ");
  EXPECT_TRUE(fs::exists(SaveFile("утро")));
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(Application::persistentDataPath()) / "Saves")) {
    files.push_back(fs::relative(e.path(), Application::persistentDataPath()));
  }
  EXPECT_EQ(files, (std::vector<fs::path>{fs::path("Saves/TestMap"), fs::path("Saves/TestMap/утро.xml")}));
}

TEST_F(SaveLoadManagerTest, ASaveThatCannotBeWrittenKeepsThePreviousOne) {
  MixedFleet();
  SaveAs("work");
  const std::string previous = Read(SaveFile("work"));
  switcher->trams[0]->route = "changed";
  {
    testing::FileSizeLimit full(512);  // the disk fills up halfway through the file
    SaveAs("work");
  }
  EXPECT_EQ(Read(SaveFile("work")), previous);
  EXPECT_TRUE(Logged(LogType::Error, "Не удалось записать сохранение"));
  EXPECT_FALSE(loader->status->text().empty());
  // No temporary file stays behind to be listed.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(loader->SaveFolder())) ++entries;
  EXPECT_EQ(entries, 1);

  // A folder of the save's name with something in it stays, and the save is refused.
  fs::create_directories(SaveFile("box") / "inside");
  SaveAs("box");
  EXPECT_TRUE(fs::is_directory(SaveFile("box") / "inside"));
  // An empty one makes way for the save.
  fs::create_directories(SaveFile("room"));
  SaveAs("room");
  EXPECT_TRUE(fs::is_regular_file(SaveFile("room")));
}

TEST_F(SaveLoadManagerTest, WhileASaveIsWrittenTheWindowWaitsAndAMapClosedMeanwhileKeepsItWhole) {
  MixedFleet();
  SaveAs("old");
  std::vector<int> before;  // ids: a new car may take a removed one's memory
  for (const Ref<Tram>& t : switcher->trams) before.push_back(t->GetInstanceID());
  loader->inputField->SetText("new");
  loader->Save();
  ASSERT_TRUE(loader->IsSaving());
  EXPECT_FALSE(loader->loadButton->interactable());
  loader->Load();
  loader->DeleteSave();
  loader->Save();  // a second press meanwhile writes nothing more
  EXPECT_FALSE(loader->warnWindow->activeSelf());
  std::vector<int> after;
  for (const Ref<Tram>& t : switcher->trams) after.push_back(t->GetInstanceID());
  EXPECT_EQ(after, before);
  WaitForSave();
  EXPECT_EQ(Listed().size(), 2u);
  EXPECT_TRUE(loader->loadButton->interactable());
  EXPECT_TRUE(Logged(LogType::Log, "Сохранение 'new' записано"));
  EXPECT_EQ(std::count_if(log.messages.begin(), log.messages.end(),
                          [](const auto& m) { return m.text.find("записано") != std::string::npos; }),
            2);

  // The map goes while the next save is written: the file is whole all the same.
  switcher->trams[0]->route = "late";
  loader->inputField->SetText("last");
  loader->Save();
  const fs::path last = SaveFile("last");
  Object::Destroy(loader->gameObject());
  Frame();
  SaveData save;
  ASSERT_TRUE(SaveData::Parse(Read(last), save));
  EXPECT_EQ(save.objects.at(0).route, "late");
}

TEST_F(SaveLoadManagerTest, TheSaveKeyOpensTheWindowWithTheSavesListed) {
  keys->saveLoadWindow = GameObject::Create("SaveWindow");
  keys->saveLoadWindow->SetActive(false);
  keys->saveLoadManager = loader;
  Place("K", "K (0)", 20);
  Start();
  SaveAs("first");
  loader->dropdown->ClearOptions();
  testing::Press(KeyCode::F5);
  Frame();
  EXPECT_TRUE(keys->saveLoadWindow->activeSelf());
  EXPECT_EQ(Listed(), (std::vector<std::string>{"first"}));
}

}  // namespace
}  // namespace zelv
