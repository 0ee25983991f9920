// libFuzzer target: any bytes as a fleet save file. First the records alone: a document
// that reads must write out and read back to the same records. Then the whole load,
// in a world of its own with a short track and two cars of a one-model catalogue: a
// save that is refused leaves both cars as they were, and after any load every car
// on the map is of the catalogue, stands on a point of its segment, and exactly one
// holds the player. A save name that passes the check stays in the save folder.
// Run by scripts/fuzz.sh.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "game/Game.h"
#include "game/fleet/SaveData.h"
#include "game/fleet/SaveLoadManager.h"
#include "game/fleet/SpawnerRemover.h"
#include "game/fleet/Switcher.h"
#include "game/vehicle/Bogie.h"
#include "game/vehicle/Tram.h"
#include "game/vehicle/WaypointContainer.h"

using namespace zelv;
namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what) { fuzz::Fault("savedata", what); }

// The bogie paths start with the root's name. The inner object is called M as well, and that is
// the name CheckLoad compares with the catalogue. The front bogie stands 8 units ahead of the rear
// one.
const char* kTemplate = R"({"root": {"name": "M", "children": [
  {"name": "M", "tag": "Tram", "components": [{"component": "Tram", "prefab": "M",
    "move": {"frontBogie": "M/FrontBogie", "rearBogie": "M/RearBogie"}}]},
  {"name": "FrontBogie", "position": [0, 0, 8], "components": [{"component": "Bogie", "speed": 0}]},
  {"name": "RearBogie", "components": [{"component": "Bogie", "speed": 0}]}]}})";

// Stricter than a numeric comparison: -0 and 0 differ, and a NaN matches only the same bits.
bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool Same(const Vector3& a, const Vector3& b) { return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.z, b.z); }
bool Same(const Quaternion& a, const Quaternion& b) {
  return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.z, b.z) && SameFloat(a.w, b.w);
}

// Writes the records, reads them back and compares field by field. It needs records that Parse has
// accepted, because an empty text from ToXml counts as a failure here.
void CheckRoundTrip(const SaveData& read) {
  std::string error;
  const std::string again = read.ToXml(&error);
  if (again.empty()) Fail("a save that reads does not write: " + error);
  SaveData back;
  SaveReadError readError;
  if (!SaveData::Parse(again, back, &readError)) Fail("a written save does not read: " + readError.message);
  // The counts are compared first, since the loop below indexes both lists by the length of one.
  // The bogie counts are checked in the same way before the inner loop.
  if (back.FileVersion != read.FileVersion || back.objects.size() != read.objects.size()) {
    Fail("the records changed on the way through the file");
  }
  for (size_t i = 0; i < read.objects.size(); ++i) {
    const ObjectData &a = read.objects[i], &b = back.objects[i];
    if (a.tramName != b.tramName || a.prefabName != b.prefabName || a.route != b.route || a.head != b.head ||
        a.tail != b.tail || a.slave != b.slave || a.pathToCurrentRoute != b.pathToCurrentRoute ||
        !Same(a.position, b.position) || !Same(a.rotation, b.rotation) || a.bogies.size() != b.bogies.size()) {
      Fail("record " + std::to_string(i) + " changed on the way through the file");
    }
    for (size_t k = 0; k < a.bogies.size(); ++k) {
      const BogieData &x = a.bogies[k], &y = b.bogies[k];
      if (!Same(x.position, y.position) || !Same(x.rotation, y.rotation) ||
          x.pathToWaypointContainer != y.pathToWaypointContainer || x.currentWaypointIndex != y.currentWaypointIndex ||
          x.pendingSegments != y.pendingSegments || x.leftSegmentBehind != y.leftSegmentBehind ||
          x.railsEndAhead != y.railsEndAhead) {
        Fail("a bogie of record " + std::to_string(i) + " changed on the way through the file");
      }
    }
  }
}

// Works on paths alone and touches no disk. If "../x" were accepted, it would normalise to
// /saves/x.xml, whose parent is not /saves/Map, and fail; "a" gives /saves/Map/a.xml and passes.
void CheckName(std::string_view bytes) {
  const std::string name(bytes.substr(0, 200));
  if (!SaveName::IsUsable(name)) return;
  const fs::path folder = "/saves/Map";
  const fs::path target = (folder / (name + ".xml")).lexically_normal();
  if (target.parent_path() != folder) Fail("a usable save name leaves its folder: " + name);
}

// Builds the track, the two cars and the loader, puts the input where a save belongs, loads it
// through the dropdown as a player would, and then inspects the fleet.
void CheckLoad(std::string_view bytes) {
  World world;
  GameObject* track = GameObject::Create("Track");
  GameObject* line = GameObject::Create("Line", track->transform());
  auto* segment = line->AddComponent<WaypointContainer>();
  for (int i = 0; i < 20; ++i) {
    GameObject* p = GameObject::Create(std::to_string(i), line->transform());
    // Twenty points, 2 units apart, reach from z = 0 to 38. The cars are placed at 0 and 12, which
    // puts their front bogies at 8 and 20, so both start within the segment.
    p->transform()->SetPosition({0, 0, 2.0f * static_cast<float>(i)});
    segment->waypoints.emplace_back(p->AddComponent<Waypoint>());
  }
  TemplateRef model;
  model.path = "fuzz/M.json";
  model.data = SceneFile::ParseJson(kTemplate, "M.json");
  GameObject* parent = GameObject::Create("Switcher");
  Switcher* switcher = parent->AddComponent<Switcher>();
  for (int i = 0; i < 2; ++i) {
    GameObject* car = SceneFile::Instantiate(model, parent->transform());
    // Renames the template's root only; the object that carries the Tram keeps the name M.
    car->name = "M (" + std::to_string(i) + ")";
    car->transform()->SetPosition({0, 0, 12.0f * static_cast<float>(i)});
    car->GetComponentInChildren<Tram>()->currentRoute = segment;
  }
  switcher->UpdateTramsList();
  switcher->currentTram = 0;
  GameObject* fleet = GameObject::Create("Fleet");
  auto* spawner = fleet->AddComponent<SpawnerRemover>();
  TramProperties props;
  props.tramName = "M";
  props.tramPrefab = model;
  spawner->tramProperties.push_back(props);
  auto* loader = fleet->AddComponent<SaveLoadManager>();
  loader->parentObject = parent;
  loader->spawnerRemover = spawner;
  loader->mapName = "Fuzz";
  loader->dropdown = GameObject::CreateWith<RectTransform>("Saves")->AddComponent<Dropdown>();
  // One frame passes before the load, so first-frame work of the components is over before the
  // fleet is recorded for comparison.
  world.RunFrame(0.02f);

  fs::create_directories(loader->SaveFolder());
  fuzz::WriteFile(fs::path(loader->SaveFolder()) / "input.xml", bytes);
  // These pointers serve as identities only. A load may destroy the cars behind them, so they must
  // not be followed afterwards.
  std::vector<Tram*> before;
  for (const Ref<Tram>& t : switcher->trams) before.push_back(t.get());
  loader->InitializeSaveSystem();
  // Replaces the whole list after the save system is set up, leaving one entry that names
  // input.xml without its extension. Index 0 then selects it without raising a change event.
  loader->dropdown->options.assign(1, Dropdown::OptionData{"input", nullptr});
  loader->dropdown->SetValueWithoutNotify(0);
  loader->Load();
  // Read before the frames below run, since a restore may finish during them. False here means the
  // save was refused, and the fleet must then hold the same cars in the same order.
  const bool restoring = loader->IsRestoring();
  world.RunFrames(3, 0.02f);

  std::vector<Tram*> after;
  for (const Ref<Tram>& t : switcher->trams) after.push_back(t.get());
  if (!restoring && after != before) Fail("a refused save changed the fleet");
  if (after.empty()) Fail("a load left the map without a car");
  int seats = 0;
  for (Tram* t : after) {
    if (!t) Fail("an empty entry in the fleet");
    if (t->gameObject()->name != "M") Fail("a car not of the catalogue: " + t->gameObject()->name);
    seats += t->playerHere ? 1 : 0;
    for (Bogie* b : t->prefab->GetComponentsInChildren<Bogie>(true)) {
      const WaypointContainer* on = b->waypointContainer.get();
      // A bogie without a segment is exempt. On the track built above, indexes 0 to 19 are valid
      // and 20 is already out of range.
      if (on && (b->currentWaypointIndex < 0 || b->currentWaypointIndex >= on->count())) {
        Fail("a bogie targets point " + std::to_string(b->currentWaypointIndex) + " of " +
                   std::to_string(on->count()));
      }
      if (!std::isfinite(b->transform()->position().x)) Fail("a bogie stands nowhere");
    }
  }
  // Counted over the whole fleet, so a load that seats nobody fails just like one that seats the
  // player twice.
  if (seats != 1) Fail(std::to_string(seats) + " cars hold the player");
  std::error_code ec;
  // Removes the input file and anything else in the save folder, so the next input does not find
  // the files of this one.
  fs::remove_all(loader->SaveFolder(), ec);
}

}  // namespace

// libFuzzer calls this once, before the first input. The registration has to precede CheckLoad,
// whose template names its components as text.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Scratch();
  RegisterGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::Bytes(data, size);
  CheckName(bytes);
  SaveData read;
  if (SaveData::Parse(bytes, read)) CheckRoundTrip(read);
  // Runs for input that Parse refused as well, because a refused save leaving the cars alone is
  // one of the rules under test.
  CheckLoad(bytes);
  // Comes after CheckLoad has returned and its world is gone, so that cached scene data does not
  // carry over from one input to the next.
  SceneFile::ClearCaches();
  return 0;
}
