#pragma once
// Base of everything that lives in a scene (objects and components).
// Nothing is freed by hand: Destroy marks an object for removal at the end of the
// frame; references held elsewhere (Ref<T>) read as absent once it is gone.
#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/ObjectMemory.h"

namespace zelv {

class Object;
class GameObject;

// Shared by an object and every reference to it; cleared when the object is removed.
struct LifeBlock {
  Object* target = nullptr;
};

// Thrown when code goes through a reference whose target was removed (or never set).
// The loop catches it like any exception in a component step and logs it.
class MissingReferenceException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Objects and components come from the object memory, in the order they are made
  // (see ObjectMemory.h). The destructor is virtual, so a delete frees the whole size.
  // The life block goes in front of the object (see ObjectMemory::AllocateWithFront).
  static void* operator new(std::size_t size) { return ObjectMemory::AllocateWithFront(size); }
  static void operator delete(void* p, std::size_t size) noexcept { ObjectMemory::FreeWithFront(p, size); }
  static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
  // The unsized global form: clang declares the sized one only with -fsized-deallocation.
  static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }

  int GetInstanceID() const { return instanceId_; }
  const std::shared_ptr<LifeBlock>& lifeBlock() const { return life_; }

  // Marked for removal; it still answers until the end of the frame.
  bool pendingDestroy() const { return pendingDestroy_; }

  // Removes a game object (with its children and components) or a single component
  // at the end of the current frame. Safe to call twice or on null.
  static void Destroy(Object* object);
  // Removes at once. Only for tools and teardown; game code uses Destroy.
  static void DestroyImmediate(Object* object);
  // Moves the object's top-level ancestor into the scene that survives scene loads.
  static void DontDestroyOnLoad(GameObject* object);
  // Grows whenever an object is removed (its references begin to read as absent): a
  // holder of many references that found them all present may skip checking each
  // again while this stands still.
  static uint64_t removals() { return removals_.load(std::memory_order_relaxed); }

 protected:
  friend class World;
  friend class GameObject;
  void Invalidate() {
    if (life_->target) removals_.fetch_add(1, std::memory_order_relaxed);
    life_->target = nullptr;
  }
  bool pendingDestroy_ = false;

 private:
  // Before life_: its allocator sets it as life_ is made.
  bool lifeInFront_ = false;
  std::shared_ptr<LifeBlock> life_;
  int instanceId_;
  // Atomic: worker threads make and free plain objects too.
  static inline std::atomic<uint64_t> removals_{0};
};

}  // namespace zelv
