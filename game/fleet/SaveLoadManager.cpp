#include "game/fleet/SaveLoadManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/formats/AtomicFile.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "game/camera/NoCamFixer.h"
#include "game/fleet/SpawnerRemover.h"
#include "game/fleet/Switcher.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizedFont.h"
#include "game/menu/PauseMenu.h"
#include "game/vehicle/Bogie.h"
#include "game/vehicle/InMapSpeedometers.h"
#include "game/vehicle/Tram.h"
#include "game/vehicle/WaypointContainer.h"

namespace zelv {

namespace fs = std::filesystem;

void SaveLoadManager::Reflect(TypeBuilder<SaveLoadManager>& t) {
  t.Field("parentObject", &SaveLoadManager::parentObject)
      .Field("spawnerRemover", &SaveLoadManager::spawnerRemover)
      .Field("speedometers", &SaveLoadManager::speedometers)
      .Field("pauseMenu", &SaveLoadManager::pauseMenu)
      .Field("noCamFixer", &SaveLoadManager::noCamFixer)
      .Field("mapName", &SaveLoadManager::mapName)
      .Field("inputField", &SaveLoadManager::inputField)
      .Field("dropdown", &SaveLoadManager::dropdown)
      .Field("loadButton", &SaveLoadManager::loadButton)
      .Field("warnWindow", &SaveLoadManager::warnWindow)
      .Field("status", &SaveLoadManager::status)
      .Field("deleteButton", &SaveLoadManager::deleteButton)
      .Method("InitializeSaveSystem", &SaveLoadManager::InitializeSaveSystem)
      .Method("Save", &SaveLoadManager::Save)
      .Method("Load", &SaveLoadManager::Load)
      .Method("DeleteSave", &SaveLoadManager::DeleteSave)
      .Method("ConfirmDeleteSave", &SaveLoadManager::ConfirmDeleteSave)
      .Method("CancelDeleteSave", &SaveLoadManager::CancelDeleteSave);
}

namespace {

std::string LocalizedValue(const std::string& key) { return LocalizationManager::Instance()->GetLocalizedValue(key); }

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  const size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

std::string PathOf(const GameObject* g) { return g ? g->transform()->HierarchyPath() : std::string(); }

// A rotation as it can be set: a save leaves out nothing it does not need, and a
// missing rotation reads as all zeros, which turns nothing.
Quaternion Usable(const Quaternion& q) {
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (!(n > 1e-6f)) return Quaternion(1, 0, 0, 0);
  return Quaternion(q.w / n, q.x / n, q.y / n, q.z / n);
}

WaypointContainer* SegmentAt(const std::string& path) {
  GameObject* g = SaveLoadManager::Resolve(path);
  return g ? g->GetComponent<WaypointContainer>() : nullptr;
}

// Reads a save file: false with the reason for the log when it cannot be read as one.
bool ReadSave(const std::string& path, SaveData& out, SaveReadError& error) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (!ec && size > SaveData::kMaxFileBytes) {
    error = {SaveFault::TooLarge, -1, "файл больше " + std::to_string(SaveData::kMaxFileBytes >> 20) + " МБ"};
    return false;
  }
  std::string bytes, readError;
  if (!AtomicFile::ReadAll(path, bytes, &readError)) {
    error = {SaveFault::Malformed, -1, readError};
    return false;
  }
  return SaveData::Parse(bytes, out, &error);
}

}  // namespace

GameObject* SaveLoadManager::Resolve(const std::string& path) {
  if (path.empty()) return nullptr;
  for (Scene* s : World::Get().loadedScenes()) {
    if (GameObject* g = s->Find(path); g && g->activeInHierarchy()) return g;
  }
  return nullptr;
}

std::string SaveLoadManager::SaveFolder() const {
  return (fs::path(Application::persistentDataPath()) / "Saves" / mapName).string();
}

bool SaveLoadManager::IsRestoring() const {
  return placing_.IsRunning() || restoreCoroutine.IsRunning() || handOver_.IsRunning();
}

void SaveLoadManager::SetControls(bool interactive) {
  const bool any = dropdown && !dropdown->options.empty();
  if (loadButton) loadButton->SetInteractable(interactive && any);
  if (deleteButton) deleteButton->SetInteractable(interactive && any);
  if (dropdown) dropdown->SetInteractable(interactive);
}

void SaveLoadManager::ShowStatus(const std::string& text, const std::string& name, const std::string& reason) {
  Text* s = status.get();
  if (!s) return;
  s->SetText(Replace(Replace(text, "{0}", name), "{1}", reason));
  auto [font, style] = LocalizedFont::Instance()->GetLocalizedFont();
  if (font) s->SetFont(font);
  s->SetFontStyle(style);
}

SaveLoadManager::SaveList SaveLoadManager::ListSaves(const std::string& folder) {
  SaveList list;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return list;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    const std::string file = p.filename().string();
    // A save cut off by a crash before its rename leaves its temporary file behind;
    // the save itself is whole (the old one or none). A save whose own name holds the
    // same letters still ends in ".xml" and stays.
    if (p.extension() != ".xml" && file.find(".xml.tmp-") != std::string::npos) {
      std::error_code ignored;
      fs::remove(p, ignored);
      continue;
    }
    if (p.extension() != ".xml" || !it->is_regular_file(ec)) continue;
    SaveData save;
    SaveReadError error;
    if (!ReadSave(p.string(), save, error)) {
      list.errors.push_back("Ошибка при чтении сохранения " + fs::absolute(p).string() + ": " + error.message);
      continue;
    }
    if (save.FileVersion != saveVersion) continue;
    list.names.push_back(p.stem().string());
  }
  return list;
}

void SaveLoadManager::InitializeSaveSystem() {
  filePath = SaveFolder();
  ShowSaves(ListSaves(filePath));
}

void SaveLoadManager::ShowSaves(const SaveList& list) {
  confirmOpen_ = false;
  for (const std::string& e : list.errors) Debug::LogError(e);
  if (dropdown) {
    dropdown->ClearOptions();
    dropdown->AddOptions(list.names);
    if (!list.names.empty()) dropdown->SetValueWithoutNotify(0);
    dropdown->RefreshShownValue();
  }
  if (warnWindow) warnWindow->SetActive(false);
  SetControls(!IsSaving());
}

std::optional<std::string> SaveLoadManager::SelectedName() const {
  const Dropdown* d = dropdown.get();
  if (!d || d->options.empty()) return std::nullopt;
  const int v = d->value();
  if (v < 0 || v >= static_cast<int>(d->options.size())) return std::nullopt;
  const std::string& name = d->options[v].text;
  // Names come from the folder's own files; one that could reach outside it is not used.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos) return std::nullopt;
  return name;
}

namespace {

// Where an object stands below `top` in hierarchy order: the sibling index of each
// object on the way down. Sorting by it gives the depth-first order of a walk.
std::vector<int> OrderBelow(const Transform* t, const Transform* top) {
  std::vector<int> key;
  for (; t && t != top; t = t->parent()) key.push_back(t->GetSiblingIndex());
  std::reverse(key.begin(), key.end());
  return key;
}

template <class T>
void SortBelow(std::vector<T*>& items, const Transform* top) {
  std::vector<std::pair<std::vector<int>, T*>> keyed;
  keyed.reserve(items.size());
  for (T* item : items) keyed.emplace_back(OrderBelow(item->transform(), top), item);
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < items.size(); ++i) items[i] = keyed[i].second;
}

// The cars below the vehicle parent and the bogies below each car's top-level object,
// inactive ones included, each in hierarchy order (depth first). They are taken from
// the world's lists of cars and bogies rather than by walking every object of every
// car, so a save of a large fleet costs what its cars and bogies number.
struct FleetParts {
  std::vector<Tram*> trams;
  std::unordered_map<const GameObject*, std::vector<const Bogie*>> bogies;

  explicit FleetParts(const Transform* parent) {
    World& world = World::Get();
    for (Tram* t : world.ComponentsOfFinalType<Tram>()) {
      if (t->transform() != parent && t->transform()->IsChildOf(parent)) trams.push_back(t);
    }
    SortBelow(trams, parent);
    for (const Tram* t : trams) {
      if (const GameObject* top = t->prefab.get()) bogies.emplace(top, std::vector<const Bogie*>{});
    }
    for (const Bogie* b : world.ComponentsOfFinalType<Bogie>()) {
      for (const Transform* up = b->transform(); up; up = up->parent()) {
        auto it = bogies.find(up->gameObject());
        if (it != bogies.end()) it->second.push_back(b);
      }
    }
    for (auto& [top, list] : bogies) SortBelow(list, top->transform());
  }
};

}  // namespace

SaveData SaveLoadManager::Collect() const {
  SaveData save;
  save.FileVersion = saveVersion;
  const GameObject* parent = parentObject.get();
  if (!parent) return save;
  const FleetParts parts(parent->transform());
  save.objects.reserve(parts.trams.size());
  for (const Tram* tram : parts.trams) {
    const Transform* body = tram->transform();
    ObjectData o;
    const GameObject* top = tram->prefab.get();
    o.tramName = top ? top->name : body->gameObject()->name;
    o.prefabName = body->gameObject()->name;
    o.position = body->position();
    o.rotation = body->rotation();
    if (const WaypointContainer* route = tram->currentRoute.get()) o.pathToCurrentRoute = PathOf(route->gameObject());
    o.route = tram->route;
    o.head = tram->head ? PathOf(tram->head->gameObject()) : "null";
    o.tail = tram->tail ? PathOf(tram->tail->gameObject()) : "null";
    o.slave = tram->slave;
    const std::vector<const Bogie*>* bogies = nullptr;
    if (top) {
      auto it = parts.bogies.find(top);
      if (it != parts.bogies.end()) bogies = &it->second;
    }
    if (bogies) {
      o.bogies.reserve(bogies->size());
      for (const Bogie* b : *bogies) {
        BogieData d;
        d.position = b->transform()->position();
        d.rotation = b->transform()->rotation();
        if (const WaypointContainer* w = b->waypointContainer.get()) d.pathToWaypointContainer = PathOf(w->gameObject());
        d.currentWaypointIndex = b->currentWaypointIndex;
        if (const WaypointContainer* next = b->nextContainer.get()) d.pendingSegments.push_back(PathOf(next->gameObject()));
        for (const Ref<WaypointContainer>& later : b->laterContainers) {
          if (later) d.pendingSegments.push_back(PathOf(later->gameObject()));
        }
        d.leftSegmentBehind = !b->prevContainers.empty();
        d.railsEndAhead = b->railsEndAhead;
        o.bogies.push_back(std::move(d));
      }
    }
    save.objects.push_back(std::move(o));
  }
  return save;
}

bool SaveLoadManager::IsSaving() const { return writing_.valid(); }

void SaveLoadManager::Save() {
  // A fleet still being placed would be saved half.
  if (IsSaving() || IsRestoring()) return;
  const std::string name = SaveName::Trim(inputField ? inputField->text() : std::string());
  if (name.empty()) return;
  if (!SaveName::IsUsable(name)) {
    Debug::LogWarning("Недопустимое имя сохранения: '" + name + "'");
    ShowStatus(LocalizedValue("недопустимоеимя"));
    return;
  }
  filePath = SaveFolder();
  const fs::path target = fs::path(filePath) / (name + ".xml");
  std::string error;
  std::string bytes = Collect().ToXml(&error);
  if (bytes.empty()) {
    Debug::LogError("Не удалось записать сохранение " + target.string() + ": " + error);
    ShowStatus(LocalizedValue("ошибкасохранения"), name);
    return;
  }
  writing_ = std::async(std::launch::async, &SaveLoadManager::WriteSave, filePath, target.string(), std::move(bytes));
  writingName_ = name;
  writingTarget_ = target.string();
  SetControls(false);
  finishSave_ = StartCoroutine(FinishSave(name, target.string()), "FinishSave");
}

SaveLoadManager::WriteResult SaveLoadManager::WriteSave(const std::string& folder, const std::string& target,
                                                        const std::string& bytes) {
  WriteResult r;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    r.error = ec.message();
    return r;
  }
  // A folder of the save's name is in the way: an empty one goes, anything else stays.
  if (fs::is_directory(target, ec)) {
    fs::remove(target, ec);
    if (ec) {
      r.error = ec.message();
      return r;
    }
  }
  if (!AtomicFile::Write(target, bytes, &r.error)) return r;
  r.ok = true;
  r.list = ListSaves(folder);
  return r;
}

void SaveLoadManager::OnEnable() {
  // A save whose window went away while its file was written shows its result when
  // the window is back.
  if (writing_.valid() && !finishSave_.IsRunning()) {
    finishSave_ = StartCoroutine(FinishSave(writingName_, writingTarget_), "FinishSave");
  }
}

Task SaveLoadManager::FinishSave(std::string name, std::string target) {
  co_await WaitUntil([this] {
    return !writing_.valid() || writing_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  if (!writing_.valid()) co_return;
  const WriteResult r = writing_.get();
  if (!r.ok) {
    Debug::LogError("Не удалось записать сохранение " + target + ": " + r.error);
    SetControls(true);
    ShowStatus(LocalizedValue("ошибкасохранения"), name);
    co_return;
  }
  Debug::Log("Сохранение '" + name + "' записано");
  filePath = SaveFolder();
  ShowSaves(r.list);
  ShowStatus(LocalizedValue("сохранено"), name);
}

const TemplateRef* SaveLoadManager::TemplateNamed(const std::string& name) const {
  const SpawnerRemover* spawner = spawnerRemover.get();
  if (!spawner) return nullptr;
  for (const TramProperties& p : spawner->tramProperties) {
    if (p.tramPrefab.valid() && p.tramPrefab.rootName() == name) return &p.tramPrefab;
  }
  return nullptr;
}

bool SaveLoadManager::Check(SaveData& save, std::string* error, std::string* reason) const {
  auto refuse = [&](const std::string& why, const std::string& reasonText) {
    if (error) *error = why;
    if (reason) *reason = reasonText;
    return false;
  };
  if (save.FileVersion != saveVersion) {
    return refuse("версия " + std::to_string(save.FileVersion) + ", ожидается " + std::to_string(saveVersion),
                  LocalizedValue("причинаверсия"));
  }
  std::vector<ObjectData> kept;
  kept.reserve(save.objects.size());
  for (size_t i = 0; i < save.objects.size(); ++i) {
    ObjectData& o = save.objects[i];
    const std::string record = "запись " + std::to_string(i) + " (" + o.tramName + ")";
    if (!TemplateNamed(o.prefabName)) {
      Debug::LogWarning("Не найден префаб для трамвая " + o.prefabName);
      continue;
    }
    std::vector<std::string> unresolved;
    const WaypointContainer* route = nullptr;
    if (o.pathToCurrentRoute) {
      route = SegmentAt(*o.pathToCurrentRoute);
      if (!route) unresolved.push_back(*o.pathToCurrentRoute);
    }
    for (size_t k = 0; k < o.bogies.size(); ++k) {
      const BogieData& b = o.bogies[k];
      const WaypointContainer* segment = route;
      if (b.pathToWaypointContainer && !b.pathToWaypointContainer->empty()) {
        if (const WaypointContainer* own = SegmentAt(*b.pathToWaypointContainer)) {
          segment = own;
        } else {
          unresolved.push_back(*b.pathToWaypointContainer);
        }
      }
      const int points = segment ? segment->count() : 0;
      const bool inRange = b.currentWaypointIndex >= 0 &&
                           (points > 0 ? b.currentWaypointIndex < points : b.currentWaypointIndex <= 1000000);
      if (!inRange) {
        std::string where = segment ? " сегмента " + PathOf(segment->gameObject()) + " (" + std::to_string(points) +
                                          " точек)"
                                    : "";
        return refuse(record + ", тележка " + std::to_string(k) + ": индекс точки " +
                          std::to_string(b.currentWaypointIndex) + " вне" + where,
                      LocalizedValue("причиназапись"));
      }
      for (const std::string& p : b.pendingSegments) {
        if (!SegmentAt(p)) unresolved.push_back(p);
      }
    }
    if (!unresolved.empty()) {
      std::string list;
      for (const std::string& p : unresolved) list += (list.empty() ? "" : ", ") + p;
      Debug::LogWarning(record + ": не найдены сегменты " + list + "; вагон останется на сегментах своего шаблона");
    }
    kept.push_back(std::move(o));
  }
  if (kept.empty()) return refuse("ни одного вагона для этой карты", LocalizedValue("причинанетвагонов"));
  save.objects = std::move(kept);
  return true;
}

void SaveLoadManager::Load() {
  // A save being written is listed once it is whole; one load at a time.
  if (IsSaving() || IsRestoring()) return;
  const std::optional<std::string> name = SelectedName();
  if (!name) return;
  // Cars being placed by the spawner would join the restored fleet half coupled.
  if (SpawnerRemover* s = spawnerRemover.get(); s && s->IsSpawning()) return;
  filePath = SaveFolder();
  const fs::path target = fs::path(filePath) / (*name + ".xml");
  Debug::Log("Загрузка сохранения '" + *name + "'");
  std::error_code ec;
  if (!fs::is_regular_file(target, ec)) {
    Debug::LogError("Файл сохранения не найден! Путь к файлу: " + fs::absolute(target, ec).string());
    ShowStatus(LocalizedValue("файлненайден"), *name);
    return;
  }
  SaveData save;
  SaveReadError readError;
  if (!ReadSave(target.string(), save, readError)) {
    Debug::LogError("Ошибка при чтении сохранения " + fs::absolute(target, ec).string() + ": " + readError.message);
    ShowStatus(LocalizedValue("ошибказагрузки"), *name,
               readError.fault == SaveFault::BadRecord  ? LocalizedValue("причиназапись")
               : readError.fault == SaveFault::TooLarge ? LocalizedValue("причинамного")
                                                        : LocalizedValue("причинаповреждён"));
    return;
  }
  std::string why, reason;
  if (!Check(save, &why, &reason)) {
    Debug::LogError("Сохранение " + fs::absolute(target, ec).string() + " не загружено: " + why);
    ShowStatus(LocalizedValue("ошибказагрузки"), *name, reason);
    return;
  }
  Debug::Log("Сохранение загружено");
  loadedObjects = save.objects;
  // The cars come over the next frames; the window shows how many stand, and the
  // pause menu takes their sounds once all of them do.
  loadingName_ = *name;
  Restore(save);
}

void SaveLoadManager::Restore(const SaveData& save) {
  GameObject* parent = parentObject.get();
  if (!parent) return;
  Switcher* switcher = parent->GetComponent<Switcher>();
  if (switcher) {
    for (size_t i = switcher->trams.size(); i-- > 0;) {
      Tram* car = switcher->trams[i].get();
      if (!car) continue;
      switcher->trams.erase(switcher->trams.begin() + static_cast<std::ptrdiff_t>(i));
      car->playerHere = false;
      if (GameObject* top = car->prefab.get()) {
        // Out of play now, gone over the next frames beside the new cars' placing (a
        // hundred cars destroyed at the end of one frame took some 20 ms).
        top->SetActive(false);
        leaving_.emplace_back(top);
      }
    }
  }
  pendingLinks.clear();
  restored_.clear();
  allTramsSpawned = false;
  if (placing_.IsRunning()) StopCoroutine(placing_);
  if (handOver_.IsRunning()) StopCoroutine(handOver_);
  gauges_ = speedometers ? speedometers.get() : FindObjectOfType<InMapSpeedometers>();
  records_ = save.objects;
  copies_.assign(records_.size(), Ref<GameObject>{});
  // The car the hand-over seats the player in (the second of the list) is placed first,
  // so the player sits in it from the frame of the load on.
  order_.clear();
  const size_t seat = records_.size() > 1 ? 1 : 0;
  if (!records_.empty()) order_.push_back(seat);
  for (size_t i = 0; i < records_.size(); ++i) {
    if (i != seat) order_.push_back(i);
  }
  placedCount_ = 0;
  PlaceNextCars();
  if (switcher) {
    switcher->UpdateTramsList();
    switcher->currentTram = 0;
    if (!switcher->trams.empty() && switcher->trams[0]) switcher->trams[0]->playerHere = true;
  }
  if (NoCamFixer* fixer = noCamFixer ? noCamFixer.get() : FindObjectOfType<NoCamFixer>(true)) fixer->Init();
  if (placedCount_ < order_.size() || !leaving_.empty()) {
    placing_ = StartCoroutine(PlaceTheRest(), "PlaceTheRest");
  } else {
    FinishPlacing();
  }
}

void SaveLoadManager::PlaceNextCars() {
  const size_t budget = static_cast<size_t>(std::max(1, carsPerFrame));
  // Removing a car costs about a fifth of placing one.
  for (size_t n = 0; n < budget * 5 && !leaving_.empty(); ++n) {
    if (GameObject* top = leaving_.back().get()) Object::Destroy(top);
    leaving_.pop_back();
  }
  for (size_t n = 0; n < budget && placedCount_ < order_.size(); ++n) PlaceRecord(order_[placedCount_++]);
  if (order_.size() > 1 && !loadingName_.empty()) {
    ShowStatus(LocalizedValue("загрузкасохранения"), loadingName_,
               std::to_string(placedCount_) + "/" + std::to_string(order_.size()));
  }
}

void SaveLoadManager::PlaceRecord(size_t index) {
  GameObject* parent = parentObject.get();
  if (!parent) return;
  const ObjectData& o = records_[index];
  spawnedObject = nullptr;
  prefabToSpawn = TemplateRef{};
  const TemplateRef* found = TemplateNamed(o.prefabName);
  if (!found) {
    Debug::LogWarning("Не найден префаб для трамвая " + o.prefabName);
    return;
  }
  prefabToSpawn = *found;
  GameObject* copy = Instantiate(prefabToSpawn, parent->transform());
  if (!copy) return;
  copy->transform()->SetLocalScale({1, 1, 1});
  copy->name = o.tramName;
  spawnedObject = copy;
  Tram* tram = copy->GetComponentInChildren<Tram>();
  if (!tram) {
    Debug::LogWarning("У объекта " + o.tramName + " не найден компонент Tram");
    // Nothing could drive, show or remove it: it does not stay on the map.
    copy->SetActive(false);
    Object::Destroy(copy);
    return;
  }
  copies_[index] = copy;
  tram->transform()->SetPositionAndRotation(o.position, Usable(o.rotation));
  if (o.pathToCurrentRoute) {
    if (WaypointContainer* route = SegmentAt(*o.pathToCurrentRoute)) tram->currentRoute = route;
  }
  tram->route = o.route;
  if (o.head != "null" || o.tail != "null") {
    if (!restoreCoroutine.IsRunning()) restoreCoroutine = StartCoroutine(RestoreHeadsAndTails(), "RestoreHeadsAndTails");
    pendingLinks.push_back({tram, o.head, o.tail});
  }
  tram->slave = o.slave;
  if (InMapSpeedometers* gauges = gauges_.get()) tram->speedometer.speedometers = gauges;
  tram->speedometer.Init(tram);
  // Every restored car starts under its bot, once the whole fleet stands: a car placed
  // early does not drive off from the cars still to come.
  tram->AI = false;
  ApplyBogies(tram, o.bogies);
  restored_.emplace(PathOf(tram->gameObject()), tram);
}

Task SaveLoadManager::PlaceTheRest() {
  while (placedCount_ < order_.size() || !leaving_.empty()) {
    co_await WaitForNextFrame();
    if (!parentObject) co_return;
    PlaceNextCars();
    // The cars placed so far are listed (the player's first), so nothing finds the
    // list empty or pointing at the removed fleet meanwhile.
    if (Switcher* switcher = parentObject->GetComponent<Switcher>()) {
      Tram* seated = switcher->current();
      switcher->UpdateTramsList();
      for (size_t i = 0; i < switcher->trams.size(); ++i) {
        if (switcher->trams[i].get() == seated) switcher->currentTram = static_cast<int32_t>(i);
      }
    }
  }
  placing_ = TaskHandle{};
  FinishPlacing();
}

void SaveLoadManager::FinishPlacing() {
  GameObject* parent = parentObject.get();
  // The cars in the order of the save, behind whatever else the vehicle parent holds,
  // as placing them one after the other in one frame leaves them.
  for (const Ref<GameObject>& c : copies_) {
    if (GameObject* g = c.get()) g->transform()->SetAsLastSibling();
  }
  for (const auto& [path, ref] : restored_) {
    if (Tram* tram = ref.get()) tram->AI = true;
  }
  allTramsSpawned = true;
  records_.clear();
  if (Switcher* switcher = parent ? parent->GetComponent<Switcher>() : nullptr) {
    // The player stays in the car they sat in while the fleet came, which is where the
    // hand-over seats them: the second car of the list, or the only one.
    switcher->UpdateTramsList();
    const size_t n = switcher->trams.size();
    for (const Ref<Tram>& t : switcher->trams) {
      if (t) t->playerHere = false;
    }
    switcher->currentTram = n > 1 ? 1 : 0;
    if (n > 0 && switcher->trams[switcher->currentTram]) switcher->trams[switcher->currentTram]->playerHere = true;
  }
  // The camera fallback learnt the seated car's cameras in the load's frame, and the
  // hand-over has it look at every new car's.
  handOver_ = StartCoroutine(WaitAndClearList(), "WaitAndClearList");
  if (!loadingName_.empty()) {
    PauseMenu* pause = pauseMenu.get();
    if (!pause) pause = FindObjectOfType<PauseMenu>();
    if (pause) pause->ReloadList();
    ShowStatus(LocalizedValue("загружено"), loadingName_);
    loadingName_.clear();
  }
}

void SaveLoadManager::ApplyBogies(Tram* tram, const std::vector<BogieData>& records) {
  if (records.empty()) return;
  GameObject* top = tram->prefab.get();
  std::vector<Bogie*> found = top ? top->GetComponentsInChildren<Bogie>(true) : std::vector<Bogie*>{};
  if (found.size() != records.size()) {
    Debug::LogWarning("Количество телег не совпадает для трамвая " + tram->gameObject()->name + ": сохранено " +
                      std::to_string(records.size()) + ", найдено " + std::to_string(found.size()));
  }
  const size_t n = std::min(found.size(), records.size());
  for (size_t k = 0; k < n; ++k) {
    Bogie* b = found[k];
    const BogieData& d = records[k];
    b->transform()->SetPositionAndRotation(d.position, Usable(d.rotation));
    if (d.pathToWaypointContainer && !d.pathToWaypointContainer->empty()) {
      if (WaypointContainer* segment = SegmentAt(*d.pathToWaypointContainer)) b->waypointContainer = segment;
    }
    b->currentWaypointIndex = d.currentWaypointIndex;
    b->nextContainer = nullptr;
    b->laterContainers.clear();
    for (const std::string& p : d.pendingSegments) b->AddPending(SegmentAt(p));
    // Only whether a segment was left behind counts for the bogie (the start of the rails).
    b->prevContainers.clear();
    if (d.leftSegmentBehind) b->prevContainers.emplace_back(b->waypointContainer);
    b->railsEndAhead = d.railsEndAhead;
  }
}

Task SaveLoadManager::RestoreHeadsAndTails() {
  co_await WaitUntil([this] { return allTramsSpawned; });
  co_await WaitForNextFrame();
  auto restoredAt = [this](const std::string& path) -> Tram* {
    if (path == "null") return nullptr;
    auto it = restored_.find(path);
    return it == restored_.end() ? nullptr : it->second.get();
  };
  for (const PendingLink& link : pendingLinks) {
    Tram* car = link.tram.get();
    if (!car) continue;
    // Couplings join cars of this save only: a path that named a car now gone, or one
    // the save's own cars do not have, leaves the template's link.
    if (Tram* head = restoredAt(link.head)) car->head = head;
    if (Tram* tail = restoredAt(link.tail)) car->tail = tail;
  }
  pendingLinks.clear();
  restoreCoroutine = TaskHandle{};
}

Task SaveLoadManager::WaitAndClearList() {
  co_await WaitForNextFrame();
  GameObject* parent = parentObject.get();
  Switcher* switcher = parent ? parent->GetComponent<Switcher>() : nullptr;
  if (!switcher) co_return;
  switcher->UpdateTramsList();
  switcher->currentTram = 0;
  co_await WaitForNextFrame();
  if (!parentObject) co_return;
  switcher->Switch();
  // The new cars bring their own cameras: the fallback must watch them, not the gone ones.
  if (NoCamFixer* fixer = noCamFixer ? noCamFixer.get() : FindObjectOfType<NoCamFixer>(true)) fixer->Init();
}

void SaveLoadManager::DeleteSave() {
  if (IsSaving() || !SelectedName()) return;
  confirmOpen_ = true;
  if (warnWindow) warnWindow->SetActive(true);
  SetControls(false);
}

void SaveLoadManager::CancelDeleteSave() {
  confirmOpen_ = false;
  if (warnWindow) warnWindow->SetActive(false);
  SetControls(true);
}

void SaveLoadManager::ConfirmDeleteSave() {
  // Only an open confirmation deletes: a save is the player's work.
  if (!confirmOpen_ || IsSaving()) return;
  const std::optional<std::string> name = SelectedName();
  if (!name) {
    InitializeSaveSystem();
    return;
  }
  filePath = SaveFolder();
  const fs::path target = fs::path(filePath) / (*name + ".xml");
  std::error_code ec;
  fs::remove(target, ec);
  if (ec) {
    Debug::LogError("Не удалось удалить сохранение " + target.string() + ": " + ec.message());
    InitializeSaveSystem();
    ShowStatus(LocalizedValue("ошибкаудаления"), *name);
    return;
  }
  Debug::Log("Сохранение '" + *name + "' удалено");
  InitializeSaveSystem();
  ShowStatus(LocalizedValue("сохранениеудалено"), *name);
}

}  // namespace zelv
