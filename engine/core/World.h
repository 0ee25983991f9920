#pragma once
// The world: every object, scene, timed task, clock and engine service of the running
// game, and the frame loop that drives them. One world is current at a time; tests
// create their own and drive it frame by frame with a fixed frame time.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/PlayerLoop.h"
#include "engine/loop/Task.h"
#include "engine/loop/Time.h"

namespace zelv {

class GameObject;
class Component;
class Transform;
class Object;

// Where a service's per-frame hooks run among the others': every hook (begin of
// frame, physics step, render, end of frame, scene unloaded) calls the services in
// this order, whichever was used first. Services of one place, and those that
// declare none (Other), keep the order of their first use. A service declares its
// place with `static constexpr ServiceOrder kServiceOrder = ...;`.
enum class ServiceOrder {
  Input,       // the frame's keys, mouse and touches are read first
  Requests,    // file and web requests refresh what they report
  Interface,   // the event system and the canvases
  Physics,     // the collision world
  Audio,       // playback clocks advance; sources are synced at the end of the frame
  Render,      // render and quality settings, overlay sources, then the renderer
  Other,
};

// An engine facility with per-frame work (physics, renderer, audio, input).
// Created on first use through World::Service<T>() and removed with the world,
// after every object, in the reverse of the hook order.
class EngineService {
 public:
  virtual ~EngineService() = default;
  virtual void OnBeginFrame() {}
  virtual void OnPhysicsStep() {}
  // After every component's Update, before timed tasks resume (the animators' pass).
  virtual void OnAfterUpdate() {}
  virtual void OnRender() {}
  virtual void OnEndFrame() {}
  virtual void OnSceneUnloaded() {}
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Get();
  static bool Exists();

  TimeState& time() { return time_; }
  TaskScheduler& tasks() { return *tasks_; }

  template <class T>
  T& Service() {
    auto it = services_.find(typeid(T));
    if (it != services_.end()) return static_cast<T&>(*it->second);
    ServiceOrder order = ServiceOrder::Other;
    if constexpr (requires { T::kServiceOrder; }) order = T::kServiceOrder;
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    services_.emplace(typeid(T), owned.get());
    AddService(order, std::move(owned));
    return ref;
  }
  template <class T>
  T* FindService() {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Runs one frame of `realDelta` seconds of real time.
  void RunFrame(float realDelta);
  // Runs frames of a fixed length; handy for tests.
  void RunFrames(int count, float realDelta = 1.0f / 60.0f);
  void RunSeconds(float seconds, float realDelta = 1.0f / 60.0f);
  bool inFrame() const { return inFrame_; }

  const PlayerLoopSystem& playerLoop() const { return *playerLoop_; }
  // Takes effect from the next phase on; the frame that installs it finishes with
  // the sequence it started with.
  void SetPlayerLoop(const PlayerLoopSystem& loop) { playerLoop_ = std::make_shared<const PlayerLoopSystem>(loop); }

  // Scenes.
  Scene* activeScene() { return activeScene_; }
  Scene* persistentScene() { return persistentScene_.get(); }
  std::vector<Scene*> loadedScenes();
  std::vector<SceneEntry>& buildList() { return buildList_; }
  void RequestSceneLoad(int buildIndex, std::shared_ptr<AsyncOperation> op, bool async);
  bool lastLoadFailed() const { return lastLoadFailed_; }
  std::function<bool(Scene&, const std::string&)>& fileSceneBuilder() { return fileSceneBuilder_; }

  // Who hears transforms' first own changes (the renderer); one at a time.
  TransformOwnChangeListener* transformOwnChangeListener() const { return ownChangeListener_; }
  void SetTransformOwnChangeListener(TransformOwnChangeListener* l) { ownChangeListener_ = l; }
  // The physics world hears them as well (it keeps colliders that ride rigidly on one
  // moving transform together); one at a time.
  TransformOwnChangeListener* physicsOwnChangeListener() const { return physicsOwnChangeListener_; }
  void SetPhysicsOwnChangeListener(TransformOwnChangeListener* l) { physicsOwnChangeListener_ = l; }

  // Objects.
  size_t objectCount() const { return objects_.size(); }
  // Walks every object of the loaded scenes depth first in hierarchy order;
  // the visitor returns false to stop.
  void VisitObjects(bool includeInactive, const std::function<bool(GameObject*)>& visit);
  // The first component of a kind in hierarchy order. For a final type (no subclass
  // can exist) a single candidate is found from the world's list of that type without
  // walking the scenes, so a look-up of a scene's one ControllerUI costs nothing with a
  // large fleet around it.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  // Every component of a final type in the loaded scenes, active or not, in no
  // particular order, from the world's list of that type: no walk of the scenes, so
  // collecting the cars and bogies of a large fleet costs what they number.
  template <class T>
  std::vector<T*> ComponentsOfFinalType();

  // Counts exceptions that reached the loop from component steps.
  int loopExceptions() const { return loopExceptions_; }
  // Engine code that calls into components (event delivery, trigger calls) reports
  // what they threw here: logged and counted, and the loop goes on.
  void ReportException(const std::exception& e);

 private:
  // Objects and components keep the world's books through these.
  friend class Object;
  friend class GameObject;
  friend class Component;
  GameObject* AdoptObject(std::unique_ptr<GameObject> g);
  void RegisterComponent(Component* c);
  void UnregisterComponent(Component* c);
  // Every registered component (all but transforms) whose dynamic type is exactly `t`.
  const std::vector<Component*>& ComponentsOfExactType(std::type_index t) const;
  void QueueStart(Component* c);
  void ScheduleDestroy(Object* o);
  void DestroyNow(Object* o);
  void ProcessRemovals();
  void MoveToPersistent(GameObject* g);

  // Phases of the default loop (PlayerLoop builds it from these).
  friend class PlayerLoop;
  void PhaseInput();
  void PhaseFixedScripts();
  void PhaseFixedTasks();
  void PhasePhysics();
  void PhaseStart();
  void PhaseUpdateScripts();
  void PhaseTasks();
  void PhaseLateScripts();
  void PhaseRender();
  void PhaseEndOfFrame();
  void PhaseRemovals();
  void PhaseSceneLoad();

  void AddService(ServiceOrder order, std::unique_ptr<EngineService> service);
  // Calls `hook` on every service in hook order. A service made during a call runs
  // in the same pass when its place is after the caller's, else from the next one.
  template <class F>
  void ForEachService(F&& hook);
  void RunSystem(const PlayerLoopSystem& sys);
  void RunFixedSteps(const PlayerLoopSystem& phase);
  void DestroyGameObjectNow(GameObject* g);
  void DestroyComponentNow(Component* c);
  void LoadSceneNow(int buildIndex);
  void UnloadScene(Scene* s);
  void CompactStepLists();
  // Whether a walk of the loaded scenes would consider `c` (before its kind is tested).
  bool InLoadedSceneAndFindable(const Component* c, bool includeInactive) const;
  template <class F>
  void RunStep(std::vector<Component*>& list, F&& call);

  TimeState time_;
  std::unique_ptr<TaskScheduler> tasks_;
  std::shared_ptr<const PlayerLoopSystem> playerLoop_;
  bool inFrame_ = false;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> fixedList_, updateList_, lateList_, startQueue_;
  std::unordered_map<std::type_index, std::vector<Component*>> byType_;
  bool listsHaveHoles_ = false;
  std::vector<std::shared_ptr<struct LifeBlock>> destroyQueue_;

  std::unique_ptr<Scene> activeSceneOwned_;
  Scene* activeScene_ = nullptr;
  std::unique_ptr<Scene> persistentScene_;
  std::vector<SceneEntry> buildList_;
  std::function<bool(Scene&, const std::string&)> fileSceneBuilder_;
  struct PendingLoad {
    int buildIndex = -1;
    std::shared_ptr<AsyncOperation> op;
    bool async = false;
    uint64_t requestedFrame = 0;
  };
  std::vector<PendingLoad> pendingLoads_;
  bool lastLoadFailed_ = false;
  int loopExceptions_ = 0;
  TransformOwnChangeListener* ownChangeListener_ = nullptr;
  TransformOwnChangeListener* physicsOwnChangeListener_ = nullptr;

  std::unordered_map<std::type_index, EngineService*> services_;
  struct OrderedService {
    ServiceOrder order;
    std::unique_ptr<EngineService> service;
  };
  std::vector<OrderedService> serviceOrder_;  // in hook order
  World* previous_ = nullptr;
};

// Finding components in the loaded scenes.
template <class T>
T* World::FindObjectOfType(bool includeInactive) {
  if constexpr (std::is_final_v<T>) {
    T* only = nullptr;
    int candidates = 0;
    for (Component* c : ComponentsOfExactType(typeid(T))) {
      if (!InLoadedSceneAndFindable(c, includeInactive) || c->gameObject()->GetComponent<T>() != c) continue;
      if (++candidates > 1) break;
      only = static_cast<T*>(c);
    }
    // Several: the walk below knows which comes first.
    if (candidates <= 1) return only;
  }
  T* found = nullptr;
  VisitObjects(includeInactive, [&](GameObject* g) {
    found = g->GetComponent<T>();
    if (found && !includeInactive && !found->enabled()) found = nullptr;
    return found == nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  VisitObjects(includeInactive, [&](GameObject* g) {
    for (T* c : g->GetComponents<T>()) {
      if (includeInactive || c->enabled()) out.push_back(c);
    }
    return true;
  });
  return out;
}

template <class T>
std::vector<T*> World::ComponentsOfFinalType() {
  static_assert(std::is_final_v<T>, "only a final type has all its components in one list");
  std::vector<T*> out;
  for (Component* c : ComponentsOfExactType(typeid(T))) {
    if (InLoadedSceneAndFindable(c, true)) out.push_back(static_cast<T*>(c));
  }
  return out;
}

// The usual spelling in components.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return World::Get().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return World::Get().FindObjectsOfType<T>(includeInactive);
}

}  // namespace zelv
