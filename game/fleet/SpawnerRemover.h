#pragma once
// The vehicle spawner and remover of a map. It holds the catalogue of vehicle models,
// builds one button per model in the spawner window, and on the spawn button copies
// the chosen model's template into the scene once per car of the wanted consist (one
// car per frame), one behind the other at the model's offset, couples them and sets
// their bogies on their start points. The remove button takes away the car the player
// occupies together with the cars coupled behind it.
//
// Every car is a child of the switcher's object. New cars stand at the spawn point
// (the model's own, else the spawner's, else the switcher's object), facing its +Z;
// the start points `startWP` are indices into the start segment (the model's own,
// else `path`), two per car: front bogie, then rear bogie, car by car.
//
// The component lives on an object that stays active while its window opens and
// closes, so a spawn in progress is never cut short by closing the window.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/ReflectionFwd.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/localization/LocalizedWord.h"

namespace zelv {

class Bogie;
class InMapSpeedometers;
class NoCamFixer;
class Switcher;
class Tram;
class WaypointContainer;

// One vehicle model of the catalogue.
struct TramProperties {
  static void Reflect(TypeBuilder<TramProperties>& t);
  std::string tramName;
  TemplateRef tramPrefab;
  // Start point of each bogie: front then rear, car by car, for the longest consist.
  std::vector<int32_t> startWP;
  // From one car to the next, in the spawn point's frame.
  Vector3 SMEoffset{0, 0, 0};
  Ref<RectTransform> speedometerStrelka;
  std::shared_ptr<Sprite> tramIcon;
  Ref<Text> speedometerText;
  bool _enabled = true;
  bool canHaveSME = false;
  // Where this model starts when it does not run on the spawner's track (a trolleybus
  // on the road): its segment and spawn point; none takes the spawner's.
  Ref<WaypointContainer> startPath;
  Ref<Transform> spawnPoint;
};

class SpawnerRemover : public Component {
 public:
  ZELV_COMPONENT(SpawnerRemover)
  static void Reflect(TypeBuilder<SpawnerRemover>& t);

  std::vector<TramProperties> tramProperties;
  Ref<WaypointContainer> path;
  Ref<Switcher> switcher;
  Ref<NoCamFixer> noCamFixer;
  Ref<Dropdown> SME;
  Ref<Transform> content;
  TemplateRef itemPrefab;
  bool tramsListLoaded = false;
  Ref<InMapSpeedometers> speedometers;
  TemplateRef prefabToSpawn;
  Ref<GameObject> spawnedObject;
  std::string selectedTram;
  Ref<Text> tramName;
  Ref<Text> selectedTramName;
  std::string currentTram;
  Ref<Button> removeButton;
  std::vector<Ref<Tram>> tramsToSpawn;
  std::vector<Ref<Bogie>> bogies;
  TramProperties selectedProps;
  // Where new cars stand; none: the switcher's object.
  Ref<Transform> spawnPoint;
  // The spawn button (not interactive while a spawn runs) and the window's status line
  // (why a spawn was refused).
  Ref<Button> spawnButton;
  Ref<Text> status;

  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;

  void SelectTram(const std::string& _selectedTroll);
  void Spawn();
  void RemoveTram();
  // The next free vehicle number: one more than the largest "(n)" at the end of a car's
  // top-level object name, 0 when none has one.
  int32_t GetLastIndex() const;

  // A spawn is under way (it takes a frame per car and one more).
  bool IsSpawning() const { return spawnTask_.IsRunning(); }
  // The number at the end of a vehicle name "Model (n)", if it has one.
  static std::optional<int32_t> NumberOf(const std::string& name);

  // Clearance kept around each car of a consist being placed: another car's body
  // closer than this to the place refuses the spawn.
  static constexpr float kClearance = 2.0f;

 private:
  Task SpawnCoroutine();
  // The record of `name`, or none.
  const TramProperties* Find(const std::string& name) const;
  // The world pose of the spawn point for a model.
  Transform* SpawnPointOf(const TramProperties& props) const;
  // Another car's body stands where the consist of `cars` cars would be placed.
  bool PlaceTaken(const TramProperties& props, int cars) const;
  void ShowStatus(const std::string& text);

  TaskHandle spawnTask_;
  // The two lines written every step, made in these buffers from words looked up only
  // when the language table changes, so an unchanged line costs no strings.
  LocalizedWord currentWord_, selectedWord_, noneWord_;
  std::string currentLine_, selectedLine_;
};

}  // namespace zelv
