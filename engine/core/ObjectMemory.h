#pragma once
// Where game objects, components and their life blocks live. A fleet of a thousand cars
// is ~190,000 small objects; spread over the general heap, a step that touches a few
// dozen of each car's waits mostly on memory (a page-table walk and a cache miss each).
// Here they are handed out one after another from large blocks that the system may back
// with huge pages, in the order they are made, so the objects of one instantiated
// hierarchy lie together: a car's objects share cache lines and pages. Freed memory is
// kept per size and reused for the next object of that size; it is not given back to
// the system. Builds with the address sanitizer use the general heap, so it still sees
// every object's use after free.
#include <cstddef>
#include <new>

namespace zelv::ObjectMemory {

void* Allocate(std::size_t size);
void Free(void* p, std::size_t size) noexcept;

// An object with room for its life block (the block every reference reads to learn
// whether the object still lives) right in front of it, so a reference's check and the
// object's first fields come from the same or the next cache line instead of two places
// far apart. The life block outlives the object while references remain: the two parts
// are freed apart. Objects too large for the blocks, and sanitizer builds, get no room.
constexpr std::size_t kFront = 32;
void* AllocateWithFront(std::size_t size);
// The room in front of `object` if it was this thread's last AllocateWithFront and is
// still unclaimed, else null. Claimed once.
void* TakeFront(const void* object);
// Called as the object at `object` is destroyed, before its memory is freed, with
// whether its life block took the room in front of it.
void NoteDestroyed(const void* object, bool frontTaken) noexcept;
void FreeWithFront(void* object, std::size_t size) noexcept;

// Bytes taken from the system for blocks so far (for tests and diagnostics).
std::size_t reservedBytes();

// For std::allocate_shared of the small blocks that go with each object.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if constexpr (alignof(T) > alignof(std::max_align_t)) {
      return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
    } else {
      return static_cast<T*>(Allocate(n * sizeof(T)));
    }
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if constexpr (alignof(T) > alignof(std::max_align_t)) {
      ::operator delete(p, std::align_val_t(alignof(T)));
    } else {
      Free(p, n * sizeof(T));
    }
  }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

// For std::allocate_shared of an object's life block: the room in front of the object
// when it has one that fits, else ordinary object memory. `taken` says which it was.
template <class T>
struct FrontAllocator {
  using value_type = T;
  void* front = nullptr;
  bool* taken = nullptr;
  FrontAllocator(void* f, bool* t) noexcept : front(f), taken(t) {}
  template <class U>
  FrontAllocator(const FrontAllocator<U>& o) noexcept : front(o.front), taken(o.taken) {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    const std::size_t bytes = n * sizeof(T);
    // The room is freed as a block of this size later: it must be of the room's class.
    if (front && bytes <= kFront && bytes > kFront - 16) {
      *taken = true;
      void* p = front;
      front = nullptr;
      return static_cast<T*>(p);
    }
    return static_cast<T*>(Allocate(bytes));
  }
  void deallocate(T* p, std::size_t n) noexcept { Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const FrontAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace zelv::ObjectMemory
