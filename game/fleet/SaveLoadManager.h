#pragma once
// Save and load of a map's fleet. A save records every car under the vehicle parent:
// its template, where it stands, its start segment and route, its couplings, and the
// state of each of its bogies on the track. Saves are files
// <data folder>/Saves/<map>/<name>.xml, written whole through a temporary file, so a
// crash or a full disk mid-save leaves the previous save as it was.
//
// The save's records and their XML are made in the frame of the button; the file is
// written, flushed to the disk and the saves listed again on a worker thread, and a
// timed task shows the result once it is done (a flush can take tens of milliseconds
// on a busy or slow disk, which the frame does not wait for). While it runs, the
// window's other actions wait; a map closed meanwhile waits for the file to be whole.
//
// Loading reads and checks the whole file first (its form, its version, its counts,
// the templates and the track points it names); a file that fails is refused with a
// message naming the file and the record, and the fleet on the map stays as it was.
// Only then the fleet is replaced: the old cars go, and copies of the recorded
// templates are placed with their bogies, `carsPerFrame` a frame (placing a hundred in
// one frame was a hitch of about 100 ms), the car the player ends up in first; the
// window shows how many stand. Once all stand, in the save's order, their bots start,
// their couplings follow a frame later and the player's seat a frame after that, as
// when every car is placed at once.
//
// The window's controls call Save, Load, DeleteSave (which asks first) and
// ConfirmDeleteSave; whatever opens the window calls InitializeSaveSystem.
#include <future>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectionFwd.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/fleet/SaveData.h"

namespace zelv {

class InMapSpeedometers;
class NoCamFixer;
class PauseMenu;
class SpawnerRemover;
class Tram;

class SaveLoadManager : public Component {
 public:
  ZELV_COMPONENT(SaveLoadManager)
  static void Reflect(TypeBuilder<SaveLoadManager>& t);

  Ref<GameObject> parentObject;
  Ref<SpawnerRemover> spawnerRemover;
  Ref<InMapSpeedometers> speedometers;
  Ref<PauseMenu> pauseMenu;
  Ref<NoCamFixer> noCamFixer;
  std::vector<ObjectData> loadedObjects;
  std::string filePath;
  std::string mapName = "Default";
  Ref<InputField> inputField;
  Ref<Dropdown> dropdown;
  Ref<Button> loadButton;
  Ref<GameObject> warnWindow;
  static constexpr int saveVersion = SaveData::kVersion;
  TemplateRef prefabToSpawn;
  Ref<GameObject> spawnedObject;
  bool allTramsSpawned = false;
  TaskHandle restoreCoroutine;

  struct PendingLink {
    Ref<Tram> tram;
    std::string head;
    std::string tail;
  };
  std::vector<PendingLink> pendingLinks;

  // The window's line for what the last action did (saved, refused, deleted).
  Ref<Text> status;
  // The delete button, not usable while the confirmation is open or no save is listed.
  Ref<Button> deleteButton;

  void InitializeSaveSystem();
  void Save();
  void Load();
  void DeleteSave();
  void ConfirmDeleteSave();
  // Closes the delete confirmation without deleting.
  void CancelDeleteSave();

  // A load is placing cars or has still to couple them and seat the player.
  bool IsRestoring() const;
  // A save's file is being written, or its result has not been shown yet.
  bool IsSaving() const;
  // The save folder of `mapName` below the persistent data folder.
  std::string SaveFolder() const;

  // The save as it would be written now, from the cars under the vehicle parent.
  SaveData Collect() const;
  // Checks a read save against this map before anything changes: templates, segments
  // and track points. Records whose template is not in the catalogue are left out (one
  // warning each, as when restoring); false with `error` set (naming the record) when
  // the save cannot be restored at all, and `reason` the player's text for it.
  bool Check(SaveData& save, std::string* error, std::string* reason = nullptr) const;
  // Replaces the fleet with the cars of a checked save: the first cars in this frame,
  // the rest over the next ones (IsRestoring until the player is seated).
  void Restore(const SaveData& save);
  // How many cars a load places in a frame.
  int carsPerFrame = 4;

  // The object at a hierarchy path among active objects, or none.
  static GameObject* Resolve(const std::string& path);

  void OnEnable() override;

  // The saves of a folder as the list shows them: the names of the readable saves of
  // this version in the folder's order, and a log line for each file that is not
  // readable. Touches no scene object (a worker thread lists the folder after a save).
  struct SaveList {
    std::vector<std::string> names;
    std::vector<std::string> errors;
  };
  static SaveList ListSaves(const std::string& folder);

 private:
  struct WriteResult {
    bool ok = false;
    std::string error;
    SaveList list;
  };
  static WriteResult WriteSave(const std::string& folder, const std::string& target, const std::string& bytes);
  Task FinishSave(std::string name, std::string target);
  // The list in the dropdown, the confirmation closed and the controls usable again.
  void ShowSaves(const SaveList& list);
  Task RestoreHeadsAndTails();
  // The next `carsPerFrame` records of the load, and the window's count.
  void PlaceNextCars();
  void PlaceRecord(size_t index);
  Task PlaceTheRest();
  // All records placed: the cars in the save's order, their bots on, the hand-over.
  void FinishPlacing();
  Task WaitAndClearList();
  // Shows `text` with {0} replaced by the save's name and {1} by the reason.
  void ShowStatus(const std::string& text, const std::string& name = {}, const std::string& reason = {});
  const TemplateRef* TemplateNamed(const std::string& name) const;
  void ApplyBogies(Tram* tram, const std::vector<BogieData>& records);
  // The selected save's name, if the dropdown has one.
  std::optional<std::string> SelectedName() const;
  void SetControls(bool interactive);

  TaskHandle handOver_;
  // The file write of the last save, while it runs or until its result is shown.
  std::future<WriteResult> writing_;
  TaskHandle finishSave_;
  std::string writingName_, writingTarget_;
  // DeleteSave opened the confirmation and nothing closed it since.
  bool confirmOpen_ = false;
  // The hierarchy path of every car the last restore placed, to couple them among
  // themselves (never to a car of the fleet that was removed).
  std::unordered_map<std::string, Ref<Tram>> restored_;
  // The load being placed: its records, the order they are placed in, how many are,
  // and the copy made for each record (none for a record left out).
  std::vector<ObjectData> records_;
  std::vector<size_t> order_;
  size_t placedCount_ = 0;
  std::vector<Ref<GameObject>> copies_;
  TaskHandle placing_;
  // The replaced fleet's cars, out of play and still to be destroyed.
  std::vector<Ref<GameObject>> leaving_;
  Ref<InMapSpeedometers> gauges_;
  // The save a load from the window is placing, for its messages.
  std::string loadingName_;
};

}  // namespace zelv
