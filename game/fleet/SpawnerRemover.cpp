/*
 * Fills the spawner window with one item per catalogue entry, then adds consists of the chosen
 * model to the map and takes them away again. A press on an item ends in SelectTram; Spawn starts
 * a coroutine that checks the place, puts down one car a frame, couples the cars and sets their
 * bogies on the start points. RemoveTram works in a single call on the car the switcher has as
 * current. Both go through the switcher's list of cars, which also supplies the numbers for new
 * names, so that list has to be kept current after every change.
 */
#include "game/fleet/SpawnerRemover.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/formats/Culture.h"
#include "engine/formats/NumberFormat.h"
#include "engine/platform/Debug.h"
#include "engine/ui/Image.h"
#include "game/camera/NoCamFixer.h"
#include "game/fleet/SaveLoadManager.h"
#include "game/fleet/SpawnerItem.h"
#include "game/fleet/Switcher.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizedFont.h"
#include "game/menu/PauseMenu.h"
#include "game/vehicle/Bogie.h"
#include "game/vehicle/InMapSpeedometers.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void TramProperties::Reflect(TypeBuilder<TramProperties>& t) {
  t.Field("tramName", &TramProperties::tramName)
      .Field("tramPrefab", &TramProperties::tramPrefab)
      .Field("startWP", &TramProperties::startWP)
      .Field("SMEoffset", &TramProperties::SMEoffset)
      .Field("speedometerStrelka", &TramProperties::speedometerStrelka)
      .Field("tramIcon", &TramProperties::tramIcon)
      .Field("speedometerText", &TramProperties::speedometerText)
      .Field("_enabled", &TramProperties::_enabled)
      .Field("canHaveSME", &TramProperties::canHaveSME)
      .Field("startPath", &TramProperties::startPath)
      .Field("spawnPoint", &TramProperties::spawnPoint);
}

// The strings are the names reflection knows the members by, apart from the C++ identifiers:
// renaming a member here does not rename it for whatever looks it up by string.
void SpawnerRemover::Reflect(TypeBuilder<SpawnerRemover>& t) {
  t.Field("tramProperties", &SpawnerRemover::tramProperties)
      .Field("path", &SpawnerRemover::path)
      .Field("switcher", &SpawnerRemover::switcher)
      .Field("noCamFixer", &SpawnerRemover::noCamFixer)
      .Field("SME", &SpawnerRemover::SME)
      .Field("content", &SpawnerRemover::content)
      .Field("itemPrefab", &SpawnerRemover::itemPrefab)
      .Field("tramsListLoaded", &SpawnerRemover::tramsListLoaded)
      .Field("speedometers", &SpawnerRemover::speedometers)
      .Field("selectedTram", &SpawnerRemover::selectedTram)
      .Field("tramName", &SpawnerRemover::tramName)
      .Field("selectedTramName", &SpawnerRemover::selectedTramName)
      .Field("removeButton", &SpawnerRemover::removeButton)
      .Field("spawnPoint", &SpawnerRemover::spawnPoint)
      .Field("spawnButton", &SpawnerRemover::spawnButton)
      .Field("status", &SpawnerRemover::status)
      .Method("SelectTram", &SpawnerRemover::SelectTram)
      .Method("Spawn", &SpawnerRemover::Spawn)
      .Method("RemoveTram", &SpawnerRemover::RemoveTram);
}

namespace {

std::string LocalizedValue(const std::string& key) { return LocalizationManager::Instance()->GetLocalizedValue(key); }

// Accepts null. Without a font for the language the text keeps the one it has, but the style is
// set either way.
void ApplyFont(Text* text) {
  if (!text) return;
  auto [font, style] = LocalizedFont::Instance()->GetLocalizedFont();
  if (font) text->SetFont(font);
  text->SetFontStyle(style);
}

}  // namespace

// Builds the items once: tramsListLoaded makes a later call return before anything is copied
// twice. Disabled models are still listed, with their overlay shown and their button off. The
// selection is emptied at the end, so a spawn needs a press on an item first.
void SpawnerRemover::Awake() {
  if (tramsListLoaded) return;
  for (const TramProperties& p : tramProperties) {
    GameObject* copy = itemPrefab.valid() ? Instantiate(itemPrefab, content.get()) : nullptr;
    SpawnerItem* item = copy ? copy->GetComponentInChildren<SpawnerItem>(true) : nullptr;
    if (!item) continue;
    copy->name = p.tramName;
    if (p.tramIcon && item->icon) item->icon->SetSprite(p.tramIcon);
    if (item->label) item->label->SetText(p.tramName);
    item->tramName = p.tramName;
    item->spawnerRemover = this;
    if (item->inactive) item->inactive->gameObject()->SetActive(!p._enabled);
    if (item->button) item->button->SetInteractable(p._enabled);
  }
  tramsListLoaded = true;
  selectedTram.clear();
}

// Writes the line for no choice at each opening, even if a model is still selected; the next
// FixedUpdate puts the selected name back, provided there is a switcher.
void SpawnerRemover::OnEnable() {
  if (selectedTramName) selectedTramName->SetText(LocalizedValue("выбранныйтрамвай") + ": " + LocalizedValue("нет"));
}

void SpawnerRemover::FixedUpdate() {
  Switcher* s = switcher.get();
  if (!s) return;
  // With no current car the last known name stays in the label.
  if (Tram* car = s->current()) currentTram = car->gameObject()->name;
  // Matches the refusal in RemoveTram to take away the only car.
  if (removeButton) removeButton->SetInteractable(s->trams.size() != 1);
  if (spawnButton) spawnButton->SetInteractable(!IsSpawning());
  if (Text* label = tramName.get()) {
    // The line is built in a member string, whose buffer is reused from step to step instead of
    // being allocated anew.
    currentLine_.assign(currentWord_.Get("текущийтроллейбус")).append(currentTram);
    label->SetText(currentLine_);
    ApplyFont(label);
  }
  // The language table may arrive after the window was first shown, and the language
  // can change: the chosen model's line follows it like the line above.
  if (Text* label = selectedTramName.get()) {
    selectedLine_.assign(selectedWord_.Get("выбранныйтрамвай")).append(": ");
    selectedLine_.append(selectedTram.empty() ? noneWord_.Get("нет") : selectedTram);
    label->SetText(selectedLine_);
    ApplyFont(label);
  }
}

// Returns the first entry of that name, or null. The pointer leads into tramProperties and must
// not be kept across a change of that vector.
const TramProperties* SpawnerRemover::Find(const std::string& name) const {
  for (const TramProperties& p : tramProperties) {
    if (p.tramName == name) return &p;
  }
  return nullptr;
}

void SpawnerRemover::SelectTram(const std::string& name) {
  selectedTram = name;
  if (selectedTramName) selectedTramName->SetText(LocalizedValue("выбранныйтрамвай") + ": " + name);
  for (const TramProperties& p : tramProperties) {
    if (p.tramName == name && SME) SME->SetInteractable(p.canHaveSME);
  }
  // Back to a single car with each choice: the consist has SME's value plus one cars, so a longer
  // setting from the previous model is not carried over.
  if (SME) SME->SetValue(0);
  ShowStatus("");
}

void SpawnerRemover::ShowStatus(const std::string& text) {
  if (Text* s = status.get()) {
    s->SetText(text);
    ApplyFont(s);
  }
}

void SpawnerRemover::Spawn() {
  // A spawn runs over several frames and shares its lists with the next one: a second
  // press meanwhile waits for the first to finish rather than mixing two consists. A
  // fleet being restored from a save is not added to either.
  if (IsSpawning()) return;
  if (SaveLoadManager* loader = FindObjectOfType<SaveLoadManager>(); loader && loader->IsRestoring()) return;
  spawnTask_ = StartCoroutine(SpawnCoroutine(), "SpawnCoroutine");
}

// The model's own point goes before the shared one, and the switcher's transform is the last
// resort. Null only when all three are missing.
Transform* SpawnerRemover::SpawnPointOf(const TramProperties& props) const {
  if (Transform* t = props.spawnPoint.get()) return t;
  if (Transform* t = spawnPoint.get()) return t;
  Switcher* s = switcher.get();
  return s ? s->transform() : nullptr;
}

bool SpawnerRemover::PlaceTaken(const TramProperties& props, int cars) const {
  Transform* at = SpawnPointOf(props);
  Switcher* s = switcher.get();
  if (!at || !s) return false;
  // The consist lies behind the spawn point along the offset, the leading car ahead of
  // it; a car's length is taken as the offset between cars. Another car whose bogie
  // stands within that stretch (with room for the overhang of its body beyond its
  // bogies at either end) would stand inside the new cars.
  float pitch = glm::length(props.SMEoffset);
  // An offset shorter than 1 would shrink the tested stretch to almost nothing, so 15 is used
  // instead.
  if (pitch < 1.0f) pitch = 15.0f;
  // For three cars at a pitch of 15 the stretch runs from -(2 + 0.6) * 15 = -39 behind the point
  // to 16 ahead of it.
  const float zMin = -(static_cast<float>(cars - 1) + 0.6f) * pitch;
  const float zMax = pitch + 1.0f;
  const Quaternion toLocal = glm::inverse(at->rotation());
  const Vector3 origin = at->position();
  for (const Ref<Tram>& r : s->trams) {
    Tram* car = r.get();
    GameObject* top = car ? car->prefab.get() : nullptr;
    if (!top) continue;
    for (Bogie* b : top->GetComponentsInChildren<Bogie>(false)) {
      // In the spawn point's own axes the test is a plain box, whatever way the track is heading.
      const Vector3 local = toLocal * (b->transform()->position() - origin);
      if (std::abs(local.x) < kClearance && std::abs(local.y) < 3.0f && local.z > zMin && local.z < zMax) return true;
    }
  }
  return false;
}

Task SpawnerRemover::SpawnCoroutine() {
  if (selectedTram.empty()) co_return;
  tramsToSpawn.clear();
  bogies.clear();
  const TramProperties* found = Find(selectedTram);
  if (!found || !found->tramPrefab.valid()) co_return;
  // A copy, because the coroutine goes on over several frames: choosing another model meanwhile
  // changes selectedTram but not the consist being built.
  selectedProps = *found;
  Switcher* s = switcher.get();
  if (!s) co_return;
  const int cars = (SME ? SME->value() : 0) + 1;
  // Two start points per car: a consist longer than the model's start points cover
  // would leave its last bogies heading for the first point of the track.
  if (selectedProps.startWP.size() < static_cast<size_t>(cars) * 2) {
    Debug::LogWarning("Для модели " + selectedTram + " нет начальных точек для " + std::to_string(cars) +
                      " вагонов");
    co_return;
  }
  if (PlaceTaken(selectedProps, cars)) {
    ShowStatus(LocalizedValue("местозанято"));
    co_return;
  }
  ShowStatus("");
  WaypointContainer* start = selectedProps.startPath ? selectedProps.startPath.get() : path.get();
  Transform* at = SpawnPointOf(selectedProps);
  // Without any spawn point the cars start at the world origin, unrotated.
  const Vector3 origin = at ? at->position() : Vector3(0, 0, 0);
  const Quaternion heading = at ? at->rotation() : Quaternion(1, 0, 0, 0);
  const std::string templateName = selectedProps.tramPrefab.rootName();

  Vector3 nextOffset{0, 0, 0};
  for (int i = 0; i < cars; ++i) {
    // The switcher is looked up afresh in each pass, since it can be gone after the wait for a
    // frame.
    if (!switcher) co_return;
    // The offset is turned by the heading, so it counts along the spawn point's axes: with (0, 0,
    // -15) three cars stand at 0, -15 and -30 on its z axis.
    const Vector3 position = origin + heading * nextOffset;
    GameObject* copy = SceneFile::Instantiate(selectedProps.tramPrefab, switcher->transform(), nullptr, &position,
                                              &heading);
    if (!copy) co_return;
    copy->transform()->SetLocalScale({1, 1, 1});
    copy->name = templateName + " (" + std::to_string(GetLastIndex()) + ")";
    spawnedObject = copy;
    Tram* tram = copy->GetComponentInChildren<Tram>(true);
    if (tram) {
      tram->currentRoute = start;
      tramsToSpawn.emplace_back(tram);
    }
    nextOffset += selectedProps.SMEoffset;
    // Has to come before the next pass, where GetLastIndex reads the taken numbers from the
    // switcher's list.
    switcher->UpdateTramsList();
    co_await WaitForNextFrame();
  }

  // Each neighbouring pair is linked both ways. The leading car gets no head and is not made a
  // slave. A car that vanished during the waits is skipped together with both of its links.
  for (size_t k = 1; k < tramsToSpawn.size(); ++k) {
    Tram* front = tramsToSpawn[k - 1].get();
    Tram* behind = tramsToSpawn[k].get();
    if (!front || !behind) continue;
    front->tail = behind;
    behind->slave = true;
    behind->head = front;
  }
  co_await WaitForNextFrame();

  // Front before rear, car by car, is the order startWP is laid out in: the first car takes
  // entries 0 and 1, the second 2 and 3.
  for (const Ref<Tram>& r : tramsToSpawn) {
    Tram* car = r.get();
    if (!car) continue;
    if (Bogie* b = car->move._frontBogie.get()) bogies.emplace_back(b);
    if (Bogie* b = car->move._rearBogie.get()) bogies.emplace_back(b);
  }
  for (size_t j = 0; j < bogies.size() && j < selectedProps.startWP.size(); ++j) {
    if (Bogie* b = bogies[j].get()) b->currentWaypointIndex = selectedProps.startWP[j];
  }

  if (switcher) switcher->UpdateTramsList();
  if (NoCamFixer* fixer = noCamFixer ? noCamFixer.get() : FindObjectOfType<NoCamFixer>(true)) fixer->Init();
  // The pause menu holds the scene's sounds while paused: the new cars' too.
  if (PauseMenu* pause = FindObjectOfType<PauseMenu>()) pause->ReloadList();
  Debug::Log("Создан состав: " + selectedTram + ", вагонов: " + std::to_string(tramsToSpawn.size()));
}

// Reads the number in the last pair of brackets: "A (2) (7)" gives 7, while "A (3" and "A )3("
// give none.
std::optional<int32_t> SpawnerRemover::NumberOf(const std::string& name) {
  const size_t open = name.rfind('(');
  const size_t close = name.rfind(')');
  if (open == std::string::npos || close == std::string::npos || open >= close) return std::nullopt;
  return NumberFormat::ParseInt32(std::string_view(name).substr(open + 1, close - open - 1), Culture::Invariant());
}

// Returns the number for the next car, one past the largest in use: names ending in (0) and (3)
// give 4, and gaps are not filled. Without any numbered car it is 0.
int32_t SpawnerRemover::GetLastIndex() const {
  const Switcher* s = switcher.get();
  if (!s) return 0;
  int64_t largest = -1;
  bool any = false;
  for (const Ref<Tram>& r : s->trams) {
    const Tram* car = r.get();
    const GameObject* top = car ? car->prefab.get() : nullptr;
    if (!top || top->name.empty()) continue;
    if (std::optional<int32_t> n = NumberOf(top->name)) {
      // The first number replaces the starting -1 outright, so negative numbers count as well.
      largest = any ? std::max<int64_t>(largest, *n) : *n;
      any = true;
    }
  }
  if (!any) return 0;
  // The sum is made in 64 bits, so a car already numbered with the largest int32 cannot overflow
  // it; the result is capped at that value.
  return static_cast<int32_t>(std::min<int64_t>(largest + 1, std::numeric_limits<int32_t>::max()));
}

void SpawnerRemover::RemoveTram() {
  Switcher* s = switcher.get();
  if (!s || s->trams.size() == 1) return;
  Tram* current = s->current();
  if (!current) return;
  // A car being placed is not yet coupled: removing it now would leave the spawn
  // coupling cars that are gone; the same for a fleet being restored from a save.
  if (IsSpawning()) return;
  if (SaveLoadManager* loader = FindObjectOfType<SaveLoadManager>(); loader && loader->IsRestoring()) return;

  // Gathered before anything is dropped, while the couplings are still whole. The code below
  // relies on the current car being the first entry.
  std::vector<Tram*> composition = current->ConsistFromHere();
  auto drop = [&](Tram* car) {
    // Out of play at once: the player's seat and the car's cameras go with it, not at
    // the end of the frame when its object is finally gone.
    car->playerHere = false;
    auto& list = s->trams;
    list.erase(std::remove_if(list.begin(), list.end(), [car](const Ref<Tram>& r) { return r.get() == car; }),
               list.end());
    if (GameObject* top = car->prefab.get()) {
      top->SetActive(false);
      Object::Destroy(top);
    }
  };
  // Compared before the first drop shortens the list. Of five cars with a consist of two, both go
  // and the car ahead loses its tail link; if the consist is the whole fleet, its first car stays,
  // uncoupled behind, so the map is never left without one.
  if (s->trams.size() > composition.size()) {
    if (Tram* front = current->head.get(); front && front->tail.get() == current) front->tail = nullptr;
    for (auto it = composition.rbegin(); it != composition.rend(); ++it) drop(*it);
  } else {
    for (size_t k = composition.size(); k-- > 1;) drop(composition[k]);
    current->tail = nullptr;
  }
  // The index may now point past the end: with index 4 of five cars and two dropped, it becomes 2.
  // This has to precede SwitchBack, which then starts from an index that fits the list.
  if (s->currentTram < 0 || s->currentTram >= static_cast<int32_t>(s->trams.size())) {
    s->currentTram = s->trams.empty() ? 0 : static_cast<int32_t>(s->trams.size()) - 1;
  }
  s->SwitchBack();
  if (NoCamFixer* fixer = noCamFixer ? noCamFixer.get() : FindObjectOfType<NoCamFixer>(true)) fixer->Init();
}

}  // namespace zelv
