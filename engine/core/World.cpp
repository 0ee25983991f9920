/*
 * Owns the game objects, scenes and services of a running game and drives them frame by frame.
 * RunFrame advances the clocks and walks the player loop, while the Phase methods start
 * components, step them from one list per hook, and pass events to the services in order. Removal
 * is mostly deferred: ScheduleDestroy marks and queues, and ProcessRemovals frees later.
 * Unregistering a component leaves a null in the step lists, so a pass that is under way keeps its
 * indices, and CompactStepLists closes the gaps between passes. Scene loads asked for during a
 * frame wait for PhaseSceneLoad for the same reason.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneFile.h"
#include "engine/core/Transform.h"
#include "engine/platform/Debug.h"

namespace zelv {

namespace {
// The innermost living world. Each world keeps the one before it in previous_ and puts it back
// when it goes, so nested worlds must be destroyed in reverse order of creation.
World* g_current = nullptr;
}

World::World() : tasks_(std::make_unique<TaskScheduler>()) {
  previous_ = g_current;
  g_current = this;
  Debug::SetMainThread();
  activeSceneOwned_ = std::make_unique<Scene>();
  activeSceneOwned_->isLoaded = true;
  activeScene_ = activeSceneOwned_.get();
  persistentScene_ = std::make_unique<Scene>();
  persistentScene_->name = "DontDestroyOnLoad";
  persistentScene_->persistent = true;
  persistentScene_->isLoaded = true;
  playerLoop_ = std::make_shared<const PlayerLoopSystem>(PlayerLoop::GetDefaultPlayerLoop());
  fileSceneBuilder_ = [](Scene&, const std::string& path) { return SceneFile::Load(path); };
}

World::~World() {
  // Objects first (their components unregister from services), then tasks, then services.
  UnloadScene(activeScene_);
  UnloadScene(persistentScene_.get());
  // Applies removals that OnDestroy hooks queued; the loop after it takes whatever is still in the
  // store, such as an object created during the teardown.
  ProcessRemovals();
  while (!objects_.empty()) DestroyGameObjectNow(objects_.back().get());
  // Has to outlive the objects, because destroying a component calls StopAll on it.
  tasks_.reset();
  // Highest order goes first, so a service can still use those ordered before it while it shuts
  // down.
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) it->service.reset();
  serviceOrder_.clear();
  services_.clear();
  // Restored last, so that World::Get still finds this world from hooks and destructors that run
  // during the teardown.
  g_current = previous_;
}

World& World::Get() {
  if (!g_current) throw std::logic_error("no world exists");
  return *g_current;
}

bool World::Exists() { return g_current != nullptr; }

void World::ReportException(const std::exception& e) {
  loopExceptions_++;
  Debug::LogException(e);
}

// ---------------------------------------------------------------- services

void World::AddService(ServiceOrder order, std::unique_ptr<EngineService> service) {
  // upper_bound puts a service behind those of equal order: adding order 2 to 1, 2, 2, 3 inserts
  // it at index 3, so equals run in the order they were added.
  auto at = std::upper_bound(serviceOrder_.begin(), serviceOrder_.end(), order,
                             [](ServiceOrder o, const OrderedService& s) { return o < s.order; });
  serviceOrder_.insert(at, OrderedService{order, std::move(service)});
}

// Goes by index because a hook may add services, which can reallocate the list. If the service at
// index 1 adds one that lands at index 0, it moves to index 2 itself; the inner loop follows it
// there, so it isn't called twice. A service added further on is still called in this pass, one
// added before is not.
template <class F>
void World::ForEachService(F&& hook) {
  for (size_t i = 0; i < serviceOrder_.size(); ++i) {
    EngineService* s = serviceOrder_[i].service.get();
    hook(*s);
    // Services made during the call that went in before this one moved it on.
    while (serviceOrder_[i].service.get() != s) ++i;
  }
}

// ---------------------------------------------------------------- objects

GameObject* World::AdoptObject(std::unique_ptr<GameObject> g) {
  // storeIndex_ must match the object's place in objects_; DestroyGameObjectNow uses it to remove
  // the object without a search.
  g->storeIndex_ = objects_.size();
  objects_.push_back(std::move(g));
  return objects_.back().get();
}

void World::RegisterComponent(Component* c) {
  // Keyed by the dynamic type, so the component must be fully constructed by now. typeList_ keeps
  // a pointer to this vector, so byType_ must not move its vectors when new types are added.
  std::vector<Component*>& same = byType_[std::type_index(typeid(*c))];
  c->typeList_ = &same;
  c->typeSlot_ = same.size();
  same.push_back(c);
  const StepFlags& f = c->stepFlags();
  auto add = [&](std::vector<Component*>& v, size_t& slot) {
    slot = v.size();
    v.push_back(c);
  };
  if (f.fixedUpdate) add(fixedList_, c->stepSlots_[0]);
  if (f.update) add(updateList_, c->stepSlots_[1]);
  if (f.lateUpdate) add(lateList_, c->stepSlots_[2]);
}

void World::UnregisterComponent(Component* c) {
  // The last entry fills the gap, so removing A from A, B, C leaves C, B with C at slot 0. The
  // order within a type is therefore not kept. Clearing typeList_ makes a second call skip this
  // part.
  if (std::vector<Component*>* same = c->typeList_) {
    (*same)[c->typeSlot_] = same->back();
    (*same)[c->typeSlot_]->typeSlot_ = c->typeSlot_;
    same->pop_back();
    c->typeList_ = nullptr;
  }
  // The step lists keep their order (components step in the order they came), so the
  // entry becomes a hole, closed by the next compaction, once per frame or teardown.
  auto clear = [&](std::vector<Component*>& v, size_t slot) {
    // The slot may be out of date, for instance when the start queue has been moved out, so the
    // entry is cleared only if it still holds this very component.
    if (slot < v.size() && v[slot] == c) {
      v[slot] = nullptr;
      listsHaveHoles_ = true;
    }
  };
  const StepFlags& f = c->stepFlags();
  if (f.fixedUpdate) clear(fixedList_, c->stepSlots_[0]);
  if (f.update) clear(updateList_, c->stepSlots_[1]);
  if (f.lateUpdate) clear(lateList_, c->stepSlots_[2]);
  // A start queue being worked through has been moved out of startQueue_; its
  // entries are checked for removal as they come up.
  clear(startQueue_, c->startSlot_);
}

// Returns the live list, not a copy: it changes as components of this type come and go, so a
// caller that creates or destroys some while looping needs its own copy.
const std::vector<Component*>& World::ComponentsOfExactType(std::type_index t) const {
  static const std::vector<Component*> none;
  auto it = byType_.find(t);
  return it == byType_.end() ? none : it->second;
}

bool World::InLoadedSceneAndFindable(const Component* c, bool includeInactive) const {
  const GameObject* g = c->gameObject();
  const Scene* s = g->scene();
  if (!s || (s != activeScene_ && s != persistentScene_.get())) return false;
  return includeInactive || (g->activeInHierarchy() && c->enabled());
}

void World::QueueStart(Component* c) {
  c->startSlot_ = startQueue_.size();
  startQueue_.push_back(c);
}

// Must not run while RunStep walks a list, since that relies on the length and places it saw at
// the start. For example, A, null, C becomes A, C and the slot of C goes from 2 to 1.
void World::CompactStepLists() {
  if (!listsHaveHoles_) return;
  // Keeps the order; every component left learns its new place.
  auto compact = [](std::vector<Component*>& v, auto slotOf) {
    size_t out = 0;
    for (Component* c : v) {
      if (!c) continue;
      slotOf(c) = out;
      v[out++] = c;
    }
    v.resize(out);
  };
  compact(fixedList_, [](Component* c) -> size_t& { return c->stepSlots_[0]; });
  compact(updateList_, [](Component* c) -> size_t& { return c->stepSlots_[1]; });
  compact(lateList_, [](Component* c) -> size_t& { return c->stepSlots_[2]; });
  compact(startQueue_, [](Component* c) -> size_t& { return c->startSlot_; });
  listsHaveHoles_ = false;
}

void World::VisitObjects(bool includeInactive, const std::function<bool(GameObject*)>& visit) {
  for (Scene* s : loadedScenes()) {
    // Copy: a visitor may create objects.
    std::vector<GameObject*> roots = s->GetRootGameObjects();
    for (GameObject* r : roots) {
      // A false result ends the whole visit, including the scenes not reached yet.
      if (!r->VisitHierarchy(includeInactive, visit)) return;
    }
  }
}

std::vector<Scene*> World::loadedScenes() {
  std::vector<Scene*> out;
  if (activeScene_) out.push_back(activeScene_);
  out.push_back(persistentScene_.get());
  return out;
}

// Moves the whole hierarchy that `g` belongs to, because a scene lists only topmost objects: asked
// for a wheel under a car, it moves the car with everything below it.
void World::MoveToPersistent(GameObject* g) {
  Transform* root = g->transform()->root();
  GameObject* top = root->gameObject();
  if (top->scene() == persistentScene_.get()) return;
  if (top->scene()) top->scene()->RemoveRoot(top);
  persistentScene_->AddRoot(top);
  top->SetSceneRecursive(persistentScene_.get());
}

// The marks take effect at once, so RunStep and PhaseStart skip the object and everything below it
// for the rest of the frame, though memory is freed only in ProcessRemovals. A repeated call, or
// one for a child of an object already marked, does nothing.
void World::ScheduleDestroy(Object* o) {
  if (!o || o->pendingDestroy_) return;
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    g->VisitHierarchy(true, [](GameObject* x) {
      x->pendingDestroy_ = true;
      for (auto& c : x->components_) c->pendingDestroy_ = true;
      return true;
    });
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (c->isTransform()) {
      Debug::LogError("Destroying the transform of an object is not allowed; remove the object instead.");
      return;
    }
    c->pendingDestroy_ = true;
  }
  // The life block is queued rather than the object, because the object may be destroyed directly
  // before its turn comes; ProcessRemovals then finds no target and moves on.
  destroyQueue_.push_back(o->lifeBlock());
}

void World::DestroyNow(Object* o) {
  if (!o) return;
  if (auto* g = dynamic_cast<GameObject*>(o)) {
    DestroyGameObjectNow(g);
  } else if (auto* c = dynamic_cast<Component*>(o)) {
    if (!c->isTransform()) DestroyComponentNow(c);
  }
}

void World::ProcessRemovals() {
  while (!destroyQueue_.empty()) {
    // Taken out of the member first, because OnDestroy may schedule more removals while this batch
    // is walked. Those land in the emptied queue and the outer loop handles them before returning.
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& life : queue) {
      if (life->target) DestroyNow(life->target);
    }
  }
  CompactStepLists();
}

void World::DestroyComponentNow(Component* c) {
  GameObject* g = c->gameObject();
  c->pendingDestroy_ = true;
  if (c->enabledDelivered_) c->RunDisable();
  tasks_->StopAll(c);
  // A component that never awoke gets no OnDestroy. An exception from the hook is reported and the
  // removal carries on.
  if (c->awoken_) {
    try {
      c->OnDestroy();
    } catch (const std::exception& e) {
      ReportException(e);
    }
  }
  UnregisterComponent(c);
  c->Invalidate();
  auto& v = g->components_;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->get() == c) {
      // Held here so that the destructor runs after the erase, when the object's component list is
      // already consistent.
      std::unique_ptr<Component> dying = std::move(*it);
      v.erase(it);
      break;
    }
  }
}

// Works in whole passes over the subtree (mark, disable, OnDestroy, detach, invalidate, free), so
// each hook runs while all objects of the subtree still exist. Merging the passes would let a hook
// reach a neighbour that is already freed.
void World::DestroyGameObjectNow(GameObject* g) {
  // Collect the subtree in hierarchy order.
  std::vector<GameObject*> subtree;
  g->VisitHierarchy(true, [&](GameObject* x) {
    subtree.push_back(x);
    return true;
  });
  for (GameObject* x : subtree) {
    x->pendingDestroy_ = true;
    for (auto& c : x->components_) c->pendingDestroy_ = true;
  }
  // Disable, stop tasks, then OnDestroy, in hierarchy order.
  for (GameObject* x : subtree) {
    // Indexed with the size read again each time, since a hook may add components and reallocate
    // the list.
    for (size_t i = 0; i < x->components_.size(); ++i) {
      Component* c = x->components_[i].get();
      if (c->enabledDelivered_) c->RunDisable();
      tasks_->StopAll(c);
    }
  }
  for (GameObject* x : subtree) {
    for (size_t i = 0; i < x->components_.size(); ++i) {
      Component* c = x->components_[i].get();
      if (c->awoken_) {
        try {
          c->OnDestroy();
        } catch (const std::exception& e) {
          ReportException(e);
        }
      }
      UnregisterComponent(c);
    }
  }
  // Detach the top of the subtree.
  Transform* t = g->transform();
  // Only the top is unlinked from the outside; links within the subtree disappear with its
  // objects.
  if (t->parent()) {
    t->parent()->RemoveChild(t);
    t->parent_ = nullptr;
  } else if (g->scene()) {
    g->scene()->RemoveRoot(g);
  }
  // Invalidate every reference, then free, children first.
  for (GameObject* x : subtree) {
    x->Invalidate();
    for (auto& c : x->components_) c->Invalidate();
  }
  // The subtree was collected parents first, so walking it backwards frees children before
  // parents: car, body, wheel goes as wheel, body, car.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* x = *it;
    // Components in reverse order of creation; the transform goes last.
    while (x->components_.size() > 1) x->components_.pop_back();
    size_t idx = x->storeIndex_;
    // Taken out before the store is rearranged, so the destructor runs with objects_ and the
    // indices consistent. With four objects and idx 1, the last one moves from 3 to 1 and learns
    // its new index; if idx is already the last, the emptied entry is just popped.
    std::unique_ptr<GameObject> owned = std::move(objects_[idx]);
    if (idx != objects_.size() - 1) {
      objects_[idx] = std::move(objects_.back());
      objects_[idx]->storeIndex_ = idx;
    }
    objects_.pop_back();
    owned.reset();
  }
}

// ---------------------------------------------------------------- scenes

void World::UnloadScene(Scene* s) {
  if (!s) return;
  // From here on the scene is going: services stop sending its objects events.
  s->isLoaded = false;
  // A copy, because destroying a root removes it from the scene's own list.
  std::vector<GameObject*> roots = s->GetRootGameObjects();
  for (GameObject* r : roots) DestroyGameObjectNow(r);
  ForEachService([](EngineService& s) { s.OnSceneUnloaded(); });
}

void World::RequestSceneLoad(int buildIndex, std::shared_ptr<AsyncOperation> op, bool async) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                    " couldn't be loaded because it is not in the build list.");
    if (op) {
      op->failed = true;
      op->isDone = true;
    }
    lastLoadFailed_ = true;
    return;
  }
  // Within a frame a load has to wait, since it would destroy components whose code may be running
  // right now. An async request is queued even between frames.
  if (!inFrame_ && !async) {
    LoadSceneNow(buildIndex);
    return;
  }
  pendingLoads_.push_back({buildIndex, std::move(op), async, time_.frameCount});
}

void World::LoadSceneNow(int buildIndex) {
  // A copy, so the entry stays valid if hooks or the builder change the build list.
  const SceneEntry entry = buildList_[buildIndex];
  // Run before and after the unload: first for removals already waiting, then for those that the
  // old scene's OnDestroy hooks queue, so none are left over when the old Scene object is
  // replaced.
  ProcessRemovals();
  UnloadScene(activeScene_);
  ProcessRemovals();
  activeSceneOwned_ = std::make_unique<Scene>();
  // Made active before building, so a builder that gets only a path, like the default one, can
  // find the new scene through the world.
  activeScene_ = activeSceneOwned_.get();
  activeScene_->name = entry.name;
  activeScene_->path = entry.path;
  activeScene_->buildIndex = buildIndex;
  bool ok = false;
  try {
    if (entry.build) {
      ok = entry.build(*activeScene_);
    } else if (fileSceneBuilder_ && !entry.path.empty()) {
      ok = fileSceneBuilder_(*activeScene_, entry.path);
    } else {
      Debug::LogError("Scene '" + entry.name + "' has nothing to build it from.");
    }
  } catch (const std::exception& e) {
    ReportException(e);
    ok = false;
  }
  // Set after a failed build too: the old scene is gone by then, so whatever was built stays
  // active and lastLoadFailed_ carries the outcome.
  activeScene_->isLoaded = true;
  lastLoadFailed_ = !ok;
}

// ---------------------------------------------------------------- the loop

void World::RunFrames(int count, float realDelta) {
  for (int i = 0; i < count; ++i) RunFrame(realDelta);
}

void World::RunSeconds(float seconds, float realDelta) {
  // Rounds to the nearest whole frame: 1 second at 0.3 gives 3.33 and so 3 frames. `realDelta`
  // must be greater than zero.
  int frames = static_cast<int>(seconds / realDelta + 0.5f);
  RunFrames(frames, realDelta);
}

void World::RunFrame(float realDelta) {
  if (realDelta < 0) realDelta = 0;
  inFrame_ = true;
  time_.frameCount++;
  time_.unscaledDeltaTime = realDelta;
  time_.unscaledTime += realDelta;
  // Game time is capped first and scaled after: with a maximum of 0.1 and a timeScale of 0.5, a
  // frame of 2 seconds advances it by 0.05, while unscaledTime advances by the full 2.
  float gameDelta = std::min(realDelta, time_.maximumDeltaTime) * time_.timeScale;
  time_.deltaTime = gameDelta;
  time_.time += gameDelta;
  // Hold on to the sequence: a subsystem may install a new one while this one runs.
  std::shared_ptr<const PlayerLoopSystem> loop = playerLoop_;
  for (const PlayerLoopSystem& phase : loop->subSystemList) {
    if (phase.fixedStep) {
      RunFixedSteps(phase);
    } else {
      RunSystem(phase);
    }
  }
  inFrame_ = false;
}

// Runs the system's own delegate, then its children depth first. An exception is caught per
// delegate, so the children and later systems still run.
void World::RunSystem(const PlayerLoopSystem& sys) {
  if (sys.updateDelegate) {
    try {
      sys.updateDelegate();
    } catch (const std::exception& e) {
      ReportException(e);
    }
  }
  for (const PlayerLoopSystem& sub : sys.subSystemList) RunSystem(sub);
}

void World::RunFixedSteps(const PlayerLoopSystem& phase) {
  const double step = time_.fixedDeltaTime;
  int steps = 0;
  // Whole steps only; the remainder carries over. With a step of 0.02, fixedTime 0 and time 0.05,
  // the phase runs at 0.02 and 0.04 and leaves 0.01 for the next frame. The small tolerance keeps
  // a step that falls due exactly now from being lost to rounding.
  while (time_.fixedTime + step <= time_.time + 1e-9) {
    if (steps >= time_.maxFixedStepsPerFrame) {
      // Too far behind: drop the rest instead of spiralling.
      time_.fixedTime = time_.time;
      break;
    }
    time_.fixedTime += step;
    time_.fixedStepCount++;
    time_.inFixedStep = true;
    RunSystem(phase);
    time_.inFixedStep = false;
    steps++;
  }
}

// Walks by index because a call may append to the list and reallocate it. Entries unregistered
// during the pass turn null but keep their place, so the first `n` stay valid.
template <class F>
void World::RunStep(std::vector<Component*>& list, F&& call) {
  const size_t n = list.size();  // components added during the pass wait for the next one
  // Thousands of small objects scattered over the heap (a crowd of walkers): fetching
  // the ones a few calls ahead, and then what their calls will read (PrefetchStep: by
  // default the transform), hides most of the waits on memory. The fetches change
  // nothing.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < n; ++i) {
    // Fetches in stages: at i = 0 the object at 16 is fetched, the one at 8 gets stage 0 and the
    // one at 4 gets stage 1. The object itself must come first, since calling PrefetchStep already
    // reads it.
    if (i + 2 * kAhead < n) {
      if (const Component* soon = list[i + 2 * kAhead]) {
        const char* p = reinterpret_cast<const char*>(soon);
        for (int line = 0; line < 5; ++line) __builtin_prefetch(p + 64 * line);
      }
    }
    if (i + kAhead < n) {
      if (const Component* next = list[i + kAhead]) next->PrefetchStep(0);
    }
    if (i + kAhead / 2 < n) {
      if (const Component* next = list[i + kAhead / 2]) next->PrefetchStep(1);
    }
    Component* c = list[i];
    // Checked right before the call, because an earlier call in this pass may have disabled or
    // removed the component.
    if (!c || !c->enabledDelivered_ || !c->started_ || c->pendingDestroy_) continue;
    try {
      call(c);
    } catch (const std::exception& e) {
      ReportException(e);
    }
  }
}

void World::PhaseInput() {
  ForEachService([](EngineService& s) { s.OnBeginFrame(); });
}

void World::PhaseFixedScripts() {
  // Fixed steps may come before the frame's own start phase, and RunStep skips components that
  // have not started, so waiting ones are started here first.
  PhaseStart();
  RunStep(fixedList_, [](Component* c) { c->FixedUpdate(); });
}

void World::PhaseFixedTasks() { tasks_->RunFixedPass(); }

void World::PhasePhysics() {
  ForEachService([](EngineService& s) { s.OnPhysicsStep(); });
}

void World::PhaseStart() {
  // Repeats until nothing is queued: a component created and enabled by another's start is started
  // in the same phase.
  while (!startQueue_.empty()) {
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (Component* c : queue) {
      if (!c) continue;
      // Cleared before the checks, so a component skipped here can be queued again later.
      c->startQueued_ = false;
      if (c->started_ || c->pendingDestroy_) continue;
      if (!c->enabledDelivered_) continue;  // queued again when enabled
      c->RunStart();
    }
  }
}

void World::PhaseUpdateScripts() {
  RunStep(updateList_, [](Component* c) { c->Update(); });
  ForEachService([](EngineService& s) { s.OnAfterUpdate(); });
}

void World::PhaseTasks() { tasks_->RunFramePass(); }

void World::PhaseLateScripts() {
  RunStep(lateList_, [](Component* c) { c->LateUpdate(); });
}

void World::PhaseRender() {
  ForEachService([](EngineService& s) { s.OnRender(); });
}

void World::PhaseEndOfFrame() {
  // Tasks go first, so services close the frame after the tasks' last work in it.
  tasks_->RunEndOfFramePass();
  ForEachService([](EngineService& s) { s.OnEndFrame(); });
}

void World::PhaseRemovals() { ProcessRemovals(); }

void World::PhaseSceneLoad() {
  if (pendingLoads_.empty()) return;
  // Each load replaces the scene, so only the last request that is ready counts;
  // the ones before it are complete with it.
  int chosen = -1;
  // Looks at every request, since a later one may be ready when an earlier is not. With a ready
  // one, a held-back async one and another ready one, the third is chosen and all three are
  // completed by it; requests behind the chosen one stay queued.
  for (size_t i = 0; i < pendingLoads_.size(); ++i) {
    PendingLoad& p = pendingLoads_[i];
    bool ready = true;
    if (p.async) {
      if (p.op) p.op->progress = 0.9f;
      // An async request waits for at least the next frame, and beyond that for as long as its
      // operation withholds activation.
      ready = p.requestedFrame < time_.frameCount && (!p.op || p.op->allowSceneActivation);
    }
    if (ready) chosen = static_cast<int>(i);
  }
  if (chosen < 0) return;
  // Taken off the queue before loading, because hooks and the builder may request further loads;
  // those wait for a later run of this phase.
  std::vector<PendingLoad> done(pendingLoads_.begin(), pendingLoads_.begin() + chosen + 1);
  pendingLoads_.erase(pendingLoads_.begin(), pendingLoads_.begin() + chosen + 1);
  LoadSceneNow(done.back().buildIndex);
  for (auto& p : done) {
    if (p.op) {
      p.op->progress = 1.0f;
      p.op->isDone = true;
      // Only one load took place, so its outcome is reported to all the requests it completed.
      p.op->failed = lastLoadFailed_;
    }
  }
}

}  // namespace zelv
