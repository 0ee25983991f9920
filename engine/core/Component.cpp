/*
 * Turns changes of a component's own flag and of its object's active state into lifecycle calls.
 * SetEnabled and GameObject's activation code meet in UpdateEnabledState, which compares the
 * wanted state with enabledDelivered_ and runs Awake, OnEnable or OnDisable where they differ.
 * Enabling doesn't call Start but queues the component with the world. Standard exceptions thrown
 * by these calls are reported to the world, so the caller carries on.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Debug.h"

namespace zelv {

Component::Component() = default;
Component::~Component() = default;

void Component::PrefetchStep(int stage) const {
  if (stage != 0 || !transform_) return;
  const char* t = reinterpret_cast<const char*>(transform_);
  // One fetch for each 64 bytes: a 200-byte Transform would get them at 0, 64, 128 and 192.
  for (size_t at = 0; at < sizeof(Transform); at += 64) __builtin_prefetch(t + at);
}

const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& t) const { return gameObject_->tag == t; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !pendingDestroy_;
}

void Component::SetEnabled(bool on) {
  if (isTransform()) return;
  if (enabled_ == on) return;
  enabled_ = on;
  UpdateEnabledState();
}

void Component::UpdateEnabledState() {
  if (!gameObject_) return;
  bool active = gameObject_->activeInHierarchy();
  if (active && !awoken_) RunAwake();
  // The active state is read again because Awake may have switched the object or this component
  // off.
  bool want = enabled_ && gameObject_->activeInHierarchy() && awoken_;
  if (want && !enabledDelivered_) {
    RunEnable();
  } else if (!want && enabledDelivered_) {
    RunDisable();
  }
}

void Component::RunAwake() {
  if (awoken_) return;
  // Set before the call, so an Awake that leads back into UpdateEnabledState can't run twice.
  awoken_ = true;
  try {
    Awake();
  } catch (const std::exception& e) {
    World::Get().ReportException(e);
  }
}

void Component::RunEnable() {
  enabledDelivered_ = true;
  // Keeps a component that is switched off and on again before its Start from being queued twice.
  if (!started_ && !startQueued_) {
    startQueued_ = true;
    World::Get().QueueStart(this);
  }
  try {
    OnEnable();
  } catch (const std::exception& e) {
    World::Get().ReportException(e);
  }
}

void Component::RunDisable() {
  enabledDelivered_ = false;
  try {
    OnDisable();
  } catch (const std::exception& e) {
    World::Get().ReportException(e);
  }
  StopAllCoroutines();
}

void Component::RunStart() {
  started_ = true;
  try {
    Start();
  } catch (const std::exception& e) {
    World::Get().ReportException(e);
  }
}

TaskHandle Component::StartCoroutine(Task task, std::string name) {
  if (!isActiveAndEnabled()) {
    Debug::LogError("Coroutine couldn't be started because the game object '" +
                    (gameObject_ ? gameObject_->name : std::string("?")) + "' is inactive!");
    return {};
  }
  return World::Get().tasks().Start(this, std::move(task), std::move(name));
}

void Component::StopCoroutine(const TaskHandle& handle) {
  if (handle.state() && handle.state()->owner == this) World::Get().tasks().Stop(handle.state());
}

void Component::StopAllCoroutines() {
  if (tasks_.empty()) return;
  // ForgetTask erases from tasks_, so the list is moved out first and such calls can't upset the
  // loop.
  auto mine = std::move(tasks_);
  tasks_.clear();
  for (auto& s : mine) World::Get().tasks().Stop(s);
}

void Component::ForgetTask(TaskState* s) {
  auto it = std::find_if(tasks_.begin(), tasks_.end(), [s](const auto& p) { return p.get() == s; });
  if (it != tasks_.end()) tasks_.erase(it);
}

}  // namespace zelv
