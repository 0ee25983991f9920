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
      ::operator delete(p, n * sizeof(T), std::align_val_t(alignof(T)));
    } else {
      Free(p, n * sizeof(T));
    }
  }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace zelv::ObjectMemory
