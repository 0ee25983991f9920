#include "engine/core/ObjectMemory.h"

#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define ZELV_OBJECTS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELV_OBJECTS_ON_HEAP 1
#endif
#endif

namespace zelv::ObjectMemory {

namespace {

constexpr std::size_t kGrain = 16;
// Larger objects are rare (a few big components); they go to the general heap.
constexpr std::size_t kLargest = 4096;
constexpr std::size_t kBlockSize = std::size_t{2} << 20;  // one huge page

[[maybe_unused]] std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

struct FreeCell {
  FreeCell* next;
};

struct Pool {
  std::mutex lock;
  std::array<FreeCell*, kLargest / kGrain + 1> free{};
  char* next = nullptr;  // bump pointer in the current block
  char* end = nullptr;
  std::size_t reserved = 0;

  // A fresh block aligned to its size, so the system can map it with one huge page.
  bool Grow() {
    void* raw = mmap(nullptr, 2 * kBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return false;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kBlockSize - 1) & ~(kBlockSize - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const std::uintptr_t tail = start + 2 * kBlockSize - (aligned + kBlockSize);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + kBlockSize), tail);
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(aligned), kBlockSize, MADV_HUGEPAGE);
#endif
    next = reinterpret_cast<char*>(aligned);
    end = next + kBlockSize;
    reserved += kBlockSize;
    return true;
  }
};

// Never destroyed: objects of static lifetime may be freed after it would have been.
Pool& ThePool() {
  static Pool* pool = new Pool();
  return *pool;
}

}  // namespace

void* Allocate(std::size_t size) {
#ifndef ZELV_OBJECTS_ON_HEAP
  if (size != 0 && size <= kLargest) {
    const std::size_t cls = ClassOf(size);
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> hold(pool.lock);
    if (FreeCell* cell = pool.free[cls]) {
      pool.free[cls] = cell->next;
      return cell;
    }
    const std::size_t bytes = cls * kGrain;
    if (static_cast<std::size_t>(pool.end - pool.next) < bytes && !pool.Grow()) throw std::bad_alloc();
    void* p = pool.next;
    pool.next += bytes;
    return p;
  }
#endif
  return ::operator new(size);
}

void Free(void* p, std::size_t size) noexcept {
  if (!p) return;
#ifndef ZELV_OBJECTS_ON_HEAP
  if (size != 0 && size <= kLargest) {
    const std::size_t cls = ClassOf(size);
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> hold(pool.lock);
    auto* cell = static_cast<FreeCell*>(p);
    cell->next = pool.free[cls];
    pool.free[cls] = cell;
    return;
  }
#endif
  (void)size;  // the object-on-heap build has no size classes
  ::operator delete(p);  // unsized: clang declares the sized form only with -fsized-deallocation
}

namespace {
thread_local void* t_front = nullptr;
thread_local const void* t_destroyedWithFront = nullptr;

bool HasFront(std::size_t size) {
#ifdef ZELV_OBJECTS_ON_HEAP
  (void)size;
  return false;
#else
  return size != 0 && size + kFront <= kLargest;
#endif
}
}  // namespace

void* AllocateWithFront(std::size_t size) {
  if (!HasFront(size)) return Allocate(size);
  char* block = static_cast<char*>(Allocate(size + kFront));
  t_front = block;
  return block + kFront;
}

void* TakeFront(const void* object) {
  void* f = t_front;
  if (!f || static_cast<const char*>(f) + kFront != object) return nullptr;
  t_front = nullptr;
  return f;
}

void NoteDestroyed(const void* object, bool frontTaken) noexcept {
  t_destroyedWithFront = frontTaken ? object : nullptr;
}

void FreeWithFront(void* object, std::size_t size) noexcept {
  if (!object) return;
  if (!HasFront(size)) {
    Free(object, size);
    return;
  }
  if (t_destroyedWithFront == object) {
    // The life block lives on in front and frees itself with the last reference.
    t_destroyedWithFront = nullptr;
    Free(object, size);
  } else {
    Free(static_cast<char*>(object) - kFront, size + kFront);
  }
}

std::size_t reservedBytes() {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> hold(pool.lock);
  return pool.reserved;
}

}  // namespace zelv::ObjectMemory
