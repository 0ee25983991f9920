#pragma once
// Non-owning reference to a scene object or component. It reads as absent (null)
// once its target has been removed, so `if (tram->tail)` is false after the car
// behind was removed. Going through an absent reference with -> throws
// MissingReferenceException instead of crashing.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace zelv {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? static_cast<const Object*>(p)->lifeBlock() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return (life_ && life_->target) ? ptr_ : nullptr; }
  operator T*() const { return get(); }
  T* operator->() const {
    T* p = get();
    if (!p) throw MissingReferenceException("reference to a removed or unset object");
    return p;
  }
  T& operator*() const { return *operator->(); }

  // Asks the processor for the target and its life record ahead of a use (a loop over
  // many references fetches them all first); touches nothing.
  void Prefetch() const {
    if (!ptr_) return;  // offsets from null are undefined, even for a prefetch
    const char* p = reinterpret_cast<const char*>(ptr_);
    for (size_t at = 0; at < sizeof(T) && at < 512; at += 64) __builtin_prefetch(p + at);
    __builtin_prefetch(life_.get());
  }

  // True when the reference was set to an object that has since been removed.
  bool expired() const { return life_ && !life_->target; }

  template <class U>
  bool operator==(const Ref<U>& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeBlock> life_;
};

}  // namespace zelv

template <class T>
struct std::hash<zelv::Ref<T>> {
  size_t operator()(const zelv::Ref<T>& r) const { return std::hash<T*>()(r.get()); }
};
