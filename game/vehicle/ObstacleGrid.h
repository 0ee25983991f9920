#pragma once
// Every collider tagged "Tram" (the cars' bodies, the blockers a red light or an
// occupied block shows) in a coarse grid over the ground, for the questions each car
// asks each fixed step: what its sensors may meet ahead, and which bodies of other cars
// lie near its own. A thousand cars asking the physics world means a thousand walks of
// a tree that also holds every door zone, trigger and walker; here a car reads a few
// cells that hold only what it asks about.
//
// The grid hears of every move of a collider it holds (as the physics world does) and
// brings those boxes up to date before it answers, so what a car finds is where the
// others stand at that moment; the caller tests what it gets against their shapes. A
// disabled collider stays in the grid and is passed over. The colliders tagged "Tram"
// are looked for again whenever a collider was enabled for the first time, and every
// two seconds besides (a tag given after its collider, a collider resized).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace zelv {

class Tram;

class ObstacleGrid final : public EngineService {
 public:
  struct Entry {
    ColliderShape shape;  // as the collider stands now (a resize shows within 2 s)
    Vector3 lo, hi;       // its box
    Collider* collider;
    // The car whose part this is (its body, a rear section's); none for a blocker.
    Tram* car;
  };

  // The grid of the current world.
  static ObstacleGrid& Get();
  ~ObstacleGrid() override;

  // Calls visit(entry) once for each enabled collider tagged "Tram" whose box may meet
  // lo..hi now.
  template <class F>
  void Visit(const Vector3& lo, const Vector3& hi, F&& visit);

  void OnSceneUnloaded() override;

  // The cell lists the last question read (at most kNotedCells), for a caller that
  // fetches them ahead of asking again; never read through.
  static constexpr size_t kNotedCells = 4;
  const void* const* lastCells() const { return lastCells_; }
  size_t lastCellCount() const { return lastCellCount_; }

  // Metres of ground a cell spans each way.
  static constexpr float kCell = 32.0f;

 private:
  // Looks for new colliders when one was enabled for the first time, and brings the
  // boxes of those that moved up to date.
  void Prepare();
  void Rescan();
  // Puts an entry into the cells its box covers, or takes it out of them.
  void Place(uint32_t id);
  void Unplace(uint32_t id);
  // Takes the collider's shape as it stands now, and moves the entry between cells.
  void Refresh(uint32_t id, Collider& c);
  static int32_t Coord(float v);
  static uint64_t Key(int32_t x, int32_t z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
  }
  std::vector<uint32_t>* Find(uint64_t key);
  std::vector<uint32_t>& FindOrMake(uint64_t key);

  std::vector<Entry> entries_;
  std::vector<Ref<Collider>> refs_;  // per entry: whether its collider still exists
  struct Span {
    int32_t x0, z0, x1, z1;
    bool oversize, placed;
  };
  std::vector<Span> spans_;
  std::vector<uint32_t> free_;
  std::unordered_map<const Collider*, uint32_t> byCollider_;
  // Each entry's ear on its collider's transform.
  struct Watch final : TransformWatcher {
    ObstacleGrid* grid = nullptr;
    uint32_t id = 0;
    void OnWatchedTransformChanged() override;
  };
  std::vector<std::unique_ptr<Watch>> watches_;
  std::vector<uint32_t> moved_;  // entries whose transform changed since their box was made
  std::vector<uint8_t> isMoved_;

  // Open addressing; a cell once made stays (empty) as cars move on.
  struct Cell {
    uint64_t key;
    std::vector<uint32_t> ids;
  };
  std::vector<Cell> cells_;
  size_t cellCount_ = 0;
  std::vector<uint32_t> oversize_;  // entries too large for the cells, read by every question
  static constexpr uint64_t kNoKey = ~uint64_t{0};
  // An entry spanning more cells than this each way goes on the oversize list.
  static constexpr int kMaxSpan = 4;

  uint64_t scannedAt_ = ~uint64_t{0};  // Collider::firstEnableCount() at the last scan
  uint64_t scanStep_ = 0;
  uint64_t removalsAtScan_ = ~uint64_t{0};  // Object::removals() as the last scan began

  std::vector<uint32_t> seen_;  // per entry: the question that last visited it
  const void* lastCells_[kNotedCells] = {};
  size_t lastCellCount_ = 0;
  uint32_t question_ = 0;
};

template <class F>
void ObstacleGrid::Visit(const Vector3& lo, const Vector3& hi, F&& visit) {
  Prepare();
  const bool removalsAfterScan = Object::removals() != removalsAtScan_;
  if (++question_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    question_ = 1;
  }
  // A hair of slack for the rounding of a box made from a shape.
  const Vector3 l = lo - Vector3(1e-3f), h = hi + Vector3(1e-3f);
  auto offer = [&](uint32_t i) {
    if (seen_[i] == question_) return;
    seen_[i] = question_;
    const Entry& e = entries_[i];
    if (!(e.lo.x <= h.x && e.hi.x >= l.x && e.lo.z <= h.z && e.hi.z >= l.z && e.lo.y <= h.y && e.hi.y >= l.y)) return;
    // The references are all present while no object was removed since the last scan
    // took out the entries of removed colliders.
    if ((removalsAfterScan && !refs_[i].get()) || !e.collider->isActiveAndEnabled()) return;
    visit(e);
  };
  // Each cell's entries fetched before they are tried: scattered over a thousand cars'
  // entries, each would be a wait of its own.
  lastCellCount_ = 0;
  auto offerAll = [&](const std::vector<uint32_t>& ids) {
    if (lastCellCount_ < kNotedCells) lastCells_[lastCellCount_++] = ids.data();
    for (uint32_t i : ids) {
      __builtin_prefetch(&entries_[i].lo);
      __builtin_prefetch(&seen_[i]);
    }
    for (uint32_t i : ids) offer(i);
  };
  const int32_t x0 = Coord(l.x), x1 = Coord(h.x), z0 = Coord(l.z), z1 = Coord(h.z);
  if (static_cast<int64_t>(x1) - x0 > 8 || static_cast<int64_t>(z1) - z0 > 8) {
    // A question over a wide area reads every entry rather than a field of cells.
    for (uint32_t i = 0; i < entries_.size(); ++i) {
      if (spans_[i].placed) offer(i);
    }
    return;
  }
  if (cellCount_ > 0) {
    for (int32_t x = x0; x <= x1; ++x) {
      for (int32_t z = z0; z <= z1; ++z) {
        if (const std::vector<uint32_t>* ids = Find(Key(x, z))) offerAll(*ids);
      }
    }
  }
  for (uint32_t i : oversize_) offer(i);
}

}  // namespace zelv
