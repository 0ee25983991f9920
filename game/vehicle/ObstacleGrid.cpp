/*
 * Keeps the colliders tagged "Tram" in a hash table of x/z cells, each listing the ids of the
 * entries whose bounds reach into it. An id indexes several parallel arrays and stays fixed while
 * its collider lives. Watchers on the transforms queue moved ids, and Prepare refreshes those
 * after a rescan if one is due, so it has to run before the cells are relied on. Entries spanning
 * too many cells go to a separate list.
 */
#include "game/vehicle/ObstacleGrid.h"

#include <cmath>

#include "engine/loop/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/vehicle/CollisionGuard.h"
#include "game/vehicle/Tram.h"

namespace zelv {

namespace {
ObstacleGrid* cachedGrid = nullptr;
const World* cachedWorld = nullptr;

// Looked for again this often (fixed steps) even when no collider was new.
constexpr uint64_t kRescanSteps = 100;

// Takes the upper half of the product: its lowest bits depend on the low bits of the key alone,
// and callers mask the result down to the table size.
uint64_t Hash(uint64_t key) { return (key * 0x9E3779B97F4A7C15ull) >> 32; }
}  // namespace

ObstacleGrid& ObstacleGrid::Get() {
  World& w = World::Get();
  // The pointer is kept per world, so the service lookup is repeated only after a change of world
  // or after the destructor has cleared it.
  if (cachedWorld != &w || !cachedGrid) {
    cachedGrid = &w.Service<ObstacleGrid>();
    cachedWorld = &w;
  }
  return *cachedGrid;
}

ObstacleGrid::~ObstacleGrid() {
  if (cachedGrid == this) {
    cachedGrid = nullptr;
    cachedWorld = nullptr;
  }
}

void ObstacleGrid::OnSceneUnloaded() {
  // The colliders of the scene are gone; the next question looks afresh.
  scannedAt_ = ~uint64_t{0};
}

int32_t ObstacleGrid::Coord(float v) {
  constexpr float kEdge = 1 << 28;
  const float c = v * (1.0f / kCell);
  // Written as negated comparisons so that NaN also ends at the lower edge; converting NaN or a
  // huge value to an integer would be undefined. Floor keeps cells even across zero: -0.5 falls in
  // cell -1, not 0.
  if (!(c > -kEdge)) return -(1 << 28);
  if (!(c < kEdge)) return (1 << 28) - 1;
  return static_cast<int32_t>(std::floor(c));
}

std::vector<uint32_t>* ObstacleGrid::Find(uint64_t key) {
  // The table must not be empty, and its size must be a power of two for the mask to work. Probing
  // ends because FindOrMake leaves at least half the slots free.
  const size_t mask = cells_.size() - 1;
  for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
    if (cells_[i].key == key) return &cells_[i].ids;
    if (cells_[i].key == kNoKey) return nullptr;
  }
}

std::vector<uint32_t>& ObstacleGrid::FindOrMake(uint64_t key) {
  // Grows before more than half the slots are used: with 64 slots, 32 keys still fit and the next
  // call doubles the table. The nested calls can't grow it again, as the count restarts at zero in
  // a larger table. Growth invalidates references returned earlier.
  if ((cellCount_ + 1) * 2 > cells_.size()) {
    std::vector<Cell> old = std::move(cells_);
    cells_.assign(std::max<size_t>(64, old.size() * 2), Cell{kNoKey, {}});
    cellCount_ = 0;
    for (Cell& c : old) {
      if (c.key != kNoKey) FindOrMake(c.key) = std::move(c.ids);
    }
  }
  const size_t mask = cells_.size() - 1;
  size_t i = Hash(key) & mask;
  for (; cells_[i].key != kNoKey; i = (i + 1) & mask) {
    if (cells_[i].key == key) return cells_[i].ids;
  }
  cells_[i].key = key;
  ++cellCount_;
  return cells_[i].ids;
}

void ObstacleGrid::Place(uint32_t id) {
  const Entry& e = entries_[id];
  Span& s = spans_[id];
  s.x0 = Coord(e.lo.x), s.x1 = Coord(e.hi.x), s.z0 = Coord(e.lo.z), s.z1 = Coord(e.hi.z);
  // A very large collider would otherwise be written into every cell of its width times its depth.
  s.oversize = static_cast<int64_t>(s.x1) - s.x0 >= kMaxSpan || static_cast<int64_t>(s.z1) - s.z0 >= kMaxSpan;
  s.placed = true;
  if (s.oversize) {
    oversize_.push_back(id);
    return;
  }
  for (int32_t x = s.x0; x <= s.x1; ++x) {
    for (int32_t z = s.z0; z <= s.z1; ++z) FindOrMake(Key(x, z)).push_back(id);
  }
}

void ObstacleGrid::Unplace(uint32_t id) {
  Span& s = spans_[id];
  if (!s.placed) return;
  s.placed = false;
  // Fills the gap with the last id, as the order within a list carries no meaning. The cell keeps
  // its key even when its list empties, so probe chains running past it stay intact.
  auto drop = [id](std::vector<uint32_t>& ids) {
    if (auto it = std::find(ids.begin(), ids.end(), id); it != ids.end()) {
      *it = ids.back();
      ids.pop_back();
    }
  };
  if (s.oversize) {
    drop(oversize_);
    return;
  }
  for (int32_t x = s.x0; x <= s.x1; ++x) {
    for (int32_t z = s.z0; z <= s.z1; ++z) {
      if (std::vector<uint32_t>* ids = Find(Key(x, z))) drop(*ids);
    }
  }
}

void ObstacleGrid::Refresh(uint32_t id, Collider& c) {
  Entry& e = entries_[id];
  e.shape = c.worldShape();
  const Bounds b = e.shape.Aabb();
  const Vector3 lo = b.min(), hi = b.max();
  e.lo = lo;
  e.hi = hi;
  const Span& s = spans_[id];
  // Most moves stay within the cells the entry is listed in.
  if (s.placed && !s.oversize && Coord(lo.x) == s.x0 && Coord(hi.x) == s.x1 && Coord(lo.z) == s.z0 &&
      Coord(hi.z) == s.z1) {
    return;
  }
  // Has to come before Place, which overwrites the span that tells Unplace which cells hold the
  // id.
  Unplace(id);
  Place(id);
}

void ObstacleGrid::Watch::OnWatchedTransformChanged() {
  // The flag keeps an id in the queue once, however often its transform changes between two calls
  // of Prepare.
  if (grid->isMoved_[id]) return;
  grid->isMoved_[id] = 1;
  grid->moved_.push_back(id);
}

void ObstacleGrid::Prepare() {
  const uint64_t step = Time::fixedStepCount();
  if (Collider::firstEnableCount() != scannedAt_ || step - scanStep_ >= kRescanSteps) Rescan();
  // Reading each moved transform's values makes its watcher hear the next move.
  for (size_t k = 0; k < moved_.size(); ++k) {
    const uint32_t id = moved_[k];
    // Cleared before Refresh, so a change reported meanwhile is queued again; the loop rereads the
    // size and still reaches it.
    isMoved_[id] = 0;
    if (Collider* c = refs_[id].get()) Refresh(id, *c);
  }
  moved_.clear();
}

void ObstacleGrid::Rescan() {
  scannedAt_ = Collider::firstEnableCount();
  scanStep_ = Time::fixedStepCount();
  removalsAtScan_ = Object::removals();
  // Entries whose collider is gone.
  for (uint32_t id = 0; id < entries_.size(); ++id) {
    if (entries_[id].collider && !refs_[id].get()) {
      Unplace(id);
      // The stored pointer serves only as a key here. Left in the map, it could match a new
      // collider created at the same address.
      byCollider_.erase(entries_[id].collider);
      entries_[id].collider = nullptr;
      entries_[id].car = nullptr;
      free_.push_back(id);
    }
  }
  World& w = World::Get();
  auto take = [&](Collider* c) {
    if (!c->CompareTag("Tram")) return;
    if (auto it = byCollider_.find(c); it != byCollider_.end()) {
      // Known: only its shape is brought up to date (a collider resized).
      Refresh(it->second, *c);
      return;
    }
    uint32_t id;
    if (!free_.empty()) {
      id = free_.back();
      free_.pop_back();
    } else {
      id = static_cast<uint32_t>(entries_.size());
      entries_.emplace_back();
      refs_.emplace_back();
      spans_.push_back({});
      seen_.push_back(0);
      isMoved_.push_back(0);
      // Allocated separately so its address survives growth of the vector; the transform is given
      // a raw pointer to it.
      watches_.push_back(std::make_unique<Watch>());
      watches_.back()->grid = this;
      watches_.back()->id = id;
    }
    entries_[id].collider = c;
    entries_[id].car = CollisionGuard::VehicleOf(*c);
    refs_[id] = c;
    spans_[id].placed = false;
    Refresh(id, *c);
    byCollider_[c] = id;
    c->transform()->AddWatcher(watches_[id].get());
  };
  for (Collider* c : w.ComponentsOfFinalType<BoxCollider>()) take(c);
  for (Collider* c : w.ComponentsOfFinalType<SphereCollider>()) take(c);
  for (Collider* c : w.ComponentsOfFinalType<CapsuleCollider>()) take(c);
}

}  // namespace zelv
