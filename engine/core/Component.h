#pragma once
// Base of every component. A component belongs to one game object and gets the
// lifecycle calls of the loop:
//   Awake        once, when created on an active object or when its object first becomes active
//   OnEnable     each time it becomes enabled and active; OnDisable when it stops being so
//   Start        once, before its first step
//   FixedUpdate  each fixed step;  Update each frame;  LateUpdate each late frame step
//   OnDestroy    when it or its object is removed (only if it was awoken)
//   OnTriggerEnter / OnTriggerExit  when a trigger contact begins / ends
// Timed tasks started on a component end when it is disabled or removed.
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/loop/Task.h"

namespace zelv {

class GameObject;
class Transform;
class Collider;

// Which steps a component type takes part in; worked out from the type at creation,
// so components without an Update cost nothing per frame.
struct StepFlags {
  bool fixedUpdate = false;
  bool update = false;
  bool lateUpdate = false;
};

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const { return transform_; }
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Timed tasks.
  TaskHandle StartCoroutine(Task task, std::string name = {});
  void StopCoroutine(const TaskHandle& handle);
  void StopAllCoroutines();
  size_t runningTaskCount() const { return tasks_.size(); }

  // Lifecycle calls.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}

  // Asks the processor for what the component's next step call will read; the step
  // loops call it a few components ahead, so that among thousands of scattered objects
  // the waits on memory overlap: stage 0 eight calls ahead, stage 1 four (for what is
  // found only through what stage 0 fetched). Touches nothing; by default stage 0
  // fetches the transform.
  virtual void PrefetchStep(int stage) const;

  // The registered type name (for messages and scene files).
  virtual const char* TypeName() const { return "Component"; }

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

  // Internal: used by the loop and the task scheduler.
  void ForgetTask(TaskState* s);
  void AdoptTask(const std::shared_ptr<TaskState>& s) { tasks_.push_back(s); }
  const StepFlags& stepFlags() const { return steps_; }

 protected:
  // True for Transform and others that cannot be disabled or removed alone.
  virtual bool isTransform() const { return false; }

 private:
  friend class GameObject;
  friend class World;
  friend class Transform;
  void RunAwake();
  void RunEnable();
  void RunDisable();
  void RunStart();
  void UpdateEnabledState();

  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;  // the object's, kept here: every step asks for it
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledDelivered_ = false;  // OnEnable given and not yet taken back by OnDisable
  bool startQueued_ = false;
  StepFlags steps_;
  std::vector<std::shared_ptr<TaskState>> tasks_;
  // The world's list of this component's exact type, and the place in it.
  std::vector<Component*>* typeList_ = nullptr;
  size_t typeSlot_ = 0;
  // The places in the world's fixed, update and late step lists and its start queue,
  // so unregistering clears its own entries without a walk of every list (a scene's
  // teardown would otherwise cost the square of its components).
  size_t stepSlots_[3] = {0, 0, 0};
  size_t startSlot_ = 0;
};

// Compile-time detection of the step calls a type declares itself.
template <class T>
StepFlags StepFlagsOf() {
  StepFlags f;
  f.fixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
  f.update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  f.lateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  return f;
}

}  // namespace zelv

// Declares the type name of a component class; put it in the public part of the class.
#define ZELV_COMPONENT(Type) \
  const char* TypeName() const override { return #Type; } \
  static constexpr const char* StaticTypeName() { return #Type; }
