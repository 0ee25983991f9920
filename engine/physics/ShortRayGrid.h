#pragma once
// Every collider's box in a layered grid over the ground plane, for the short rays
// game code casts by the thousand each step (a walker's look-ahead of half a metre):
// such a ray looks into one to four cells of each layer in use instead of walking
// Bullet's tree down from its root, which for a small ray among ten thousand
// colliders means dozens of scattered nodes.
//
// Layer k has square cells 2 * 4^k metres wide in x and z (height does not count). A
// collider sits on the finest layer on which its box spans at most two cells each
// way; a box too large for every layer goes on a short list that every walk reads.
// The entries themselves make up one open-addressed table keyed by their cell (a
// cell's entries lie together where its hash leads, robin hood order keeping a look
// at one cell from reading on through its neighbours'), so the table holds only the
// cells something stands in and a ray reads its cells' entries with no list to follow. An entry holds the shape of a sphere or a capsule (a box: its corners), so a
// ray tests those without visiting the collider.
//
// Once asked to (StampChanges), the grid also stamps every cell whose entries change
// with a running count, so a ray cast again from where it was can learn that nothing it
// would read has changed since and reuse its last answer (a crowd waiting at stops casts
// thousands of such rays a step). The stamps sit in a fixed table of their own, a block of
// 4 x 4 cells to a cache line; cells that share a slot only cost a ray a fresh walk.
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Math.h"
#include "engine/physics/ColliderShape.h"

namespace zelv {

class ShortRayGrid;

// A collider's place in the grid; the physics body derives from it.
class ShortRayGridItem {
 public:
  bool inGrid() const { return level_ != kNone; }

 private:
  friend class ShortRayGrid;
  static constexpr int8_t kNone = -1;
  int8_t level_ = kNone;  // a layer, or ShortRayGrid::kOversize
  int32_t x0_ = 0, z0_ = 0, x1_ = 0, z1_ = 0;  // its cells on its layer
  uint32_t slots_[4] = {};  // its entry in each cell, x-major (the oversize list: [0])
};

class ShortRayGrid {
 public:
  static constexpr float kBaseCell = 2.0f;  // metres: the finest layer's cells
  static constexpr int kLevels = 12;         // each four times as coarse as the last
  static constexpr int8_t kOversize = kLevels;

  // What a ray sees of a collider without visiting it. Its box is that of the shape:
  // the segment a..b widened by the radius (a point for a sphere; a box's own corners,
  // radius 0).
  struct alignas(16) Entry {
    Vector3 a, b;
    float radius;
    ColliderShape::Kind kind : 8;
    bool trigger;
    uint8_t part;  // which of the item's cells this is (its slots_ index)
    uint64_t key;  // the cell; kFree in an unused slot
    ShortRayGridItem* item;
    Vector3 lo() const { return glm::min(a, b) - Vector3(radius); }
    Vector3 hi() const { return glm::max(a, b) + Vector3(radius); }
  };
  static_assert(sizeof(Entry) == 48);

  ShortRayGrid();

  // Puts the item in the cells its shape's box covers (or refreshes its entries where
  // they are, which is what happens to a walker most steps). `box` is the shape's box;
  // for a box shape it is the one the grid keeps.
  void Place(ShortRayGridItem& item, const Bounds& box, const ColliderShape& shape, bool trigger);
  void Remove(ShortRayGridItem& item);

  // Whether a ray whose box is lo..hi is short enough to be cheaper here than in a
  // tree: it spans at most two cells each way on every layer.
  static bool Covers(const Vector3& lo, const Vector3& hi) {
    return hi.x - lo.x <= kBaseCell && hi.z - lo.z <= kBaseCell;
  }

  // Calls visit(entry) for every entry whose exact box meets lo..hi. An item listed in
  // two of the cells the box covers comes once from each.
  template <class F>
  void Visit(const Vector3& lo, const Vector3& hi, F&& visit) const;

  // Asks the processor for the cells a walk of lo..hi (a short ray's box) would read,
  // ahead of it; touches nothing.
  void Prefetch(const Vector3& lo, const Vector3& hi) const;

  // Entries in the table (an item has one in each of its cells).
  size_t entryCount() const { return used_; }

  // Turns change stamps on (the first call; they cost nothing before). A generation
  // names one run of stamps of one grid: it changes when the count starts over, and no
  // two grids share one, so an answer kept from another grid or run is never reused.
  void StampChanges();
  uint64_t generation() const { return generation_; }
  uint32_t version() const { return version_; }
  // Whether a walk of lo..hi would read exactly what it read when version() was
  // `version`, in generation `generation`: no cell of it has changed since. False when
  // unsure (stamps off, another generation, a box too large, a shared slot).
  bool UnchangedSince(const Vector3& lo, const Vector3& hi, uint64_t generation, uint32_t version) const;
  // Asks the processor for the stamps UnchangedSince(lo, hi, ...) reads.
  void PrefetchStamps(const Vector3& lo, const Vector3& hi) const;
  // Stamps the item's cells as changed though its entries stay as they are (what it
  // stands for moved within the box the grid keeps for it).
  void Touch(const ShortRayGridItem& item) {
    if (stamps_.empty() || !item.inGrid()) return;
    NextVersion();
    StampItem(item);
  }

 private:
  static constexpr uint64_t kFree = ~uint64_t{0};

  static float CellSize(int level);
  // 1 / CellSize(level), exact (the sizes are powers of two).
  static float InverseCellSize(int level) { return kInverseCellSizes[level]; }
  static constexpr auto kInverseCellSizes = [] {
    std::array<float, kLevels> out{};
    for (int k = 0; k < kLevels; ++k) out[k] = 1.0f / (kBaseCell * static_cast<float>(uint64_t{1} << (2 * k)));
    return out;
  }();
  static int32_t Coord(float v, float inverseSize);
  static uint64_t Key(int level, int32_t x, int32_t z);
  size_t Home(uint64_t key) const;
  // Puts the entry in its cell's run (robin hood: it takes the slot of the first
  // entry that sits nearer to its home, which moves on); every entry placed learns its
  // slot into its item's slots_.
  void Insert(const Entry& e);
  void Put(Entry e);
  // Frees a slot, moving the entries after it back towards their homes.
  void Erase(size_t slot);
  void Grow();
  static bool Meets(const Entry& e, const Vector3& lo, const Vector3& hi) {
    const Vector3 elo = e.lo(), ehi = e.hi();
    return elo.x <= hi.x && ehi.x >= lo.x && elo.z <= hi.z && ehi.z >= lo.z && elo.y <= hi.y && ehi.y >= lo.y;
  }

  // Counts a change and stamps the item's present cells with it (all of them, with
  // the oversize list, through anyChange_).
  void StampItem(const ShortRayGridItem& item);
  void NextVersion();
  size_t StampSlot(uint64_t key) const;

  std::vector<Entry> table_;  // open addressing, linear probing; a power of two long
  unsigned bits_ = 0;         // log2(table size)
  size_t used_ = 0;           // entries in the table
  std::vector<Entry> oversize_;
  uint32_t levelItems_[kLevels] = {};
  uint32_t usedLevels_ = 0;  // bit k: layer k holds something
  // Change stamps: empty until StampChanges.
  std::vector<uint32_t> stamps_;
  uint32_t version_ = 0;
  uint32_t anyChange_ = 0;  // the last change every walk reads: the oversize list, a layer used or left
  uint64_t generation_ = 0;
};

inline float ShortRayGrid::CellSize(int level) {
  return kBaseCell * static_cast<float>(uint64_t{1} << (2 * level));
}

inline int32_t ShortRayGrid::Coord(float v, float inverseSize) {
  // Far out (or not a number) the coordinates pile up at the edge: cells there hold
  // more than they would, which only costs time, and the box tests stay exact.
  constexpr float kEdge = 1 << 28;
  const float c = v * inverseSize;
  if (!(c > -kEdge)) return -(1 << 28);
  if (!(c < kEdge)) return (1 << 28) - 1;
  const int32_t i = static_cast<int32_t>(c);  // rounds towards zero; floor below
  return i - (c < static_cast<float>(i));
}

inline uint64_t ShortRayGrid::Key(int level, int32_t x, int32_t z) {
  const uint64_t ux = static_cast<uint64_t>(static_cast<int64_t>(x) + (1 << 28));
  const uint64_t uz = static_cast<uint64_t>(static_cast<int64_t>(z) + (1 << 28));
  return (static_cast<uint64_t>(level) << 58) | (ux << 29) | uz;
}

inline size_t ShortRayGrid::Home(uint64_t key) const {
  // Each block of 4 x 4 cells hashes to a run of 16 slots, one per cell: neighbouring
  // cells (those one short ray looks into, or the next walker's) share cache lines.
  constexpr uint64_t kInBlock = (uint64_t{3} << 29) | 3;
  const uint64_t block = key & ~kInBlock;
  const size_t offset = static_cast<size_t>(((key >> 27) & 0xC) | (key & 3));
  return (static_cast<size_t>((block * 0x9E3779B97F4A7C15ull) >> (64 - bits_)) & ~size_t{15}) | offset;
}

template <class F>
void ShortRayGrid::Visit(const Vector3& lo, const Vector3& hi, F&& visit) const {
  // The cells are gathered first and their slots fetched together: among ten thousand
  // walkers each is a wait on memory, and waits side by side overlap where waits one
  // after another add up.
  constexpr int kMaxCells = 9 * kLevels;
  uint64_t keys[kMaxCells];
  size_t homes[kMaxCells];
  int count = 0;
  const size_t mask = table_.size() - 1;
  auto walkCell = [&](uint64_t key, size_t home) {
    // The run is ordered by how far its entries sit from their homes: once one sits
    // nearer to its own than this cell's would, the cell has no more.
    for (size_t i = home, d = 0;; i = (i + 1) & mask, ++d) {
      const Entry& e = table_[i];
      if (e.key == key) {
        if (Meets(e, lo, hi)) visit(e);
      } else if (e.key == kFree || ((i - Home(e.key)) & mask) < d) {
        return;
      }
    }
  };
  for (uint32_t levels = usedLevels_; levels != 0; levels &= levels - 1) {
    const int level = std::countr_zero(levels);
    const float inverse = InverseCellSize(level);
    const int32_t x0 = Coord(lo.x, inverse), x1 = Coord(hi.x, inverse);
    const int32_t z0 = Coord(lo.z, inverse), z1 = Coord(hi.z, inverse);
    // A box that Covers (padded a hair) meets at most three cells each way; a larger
    // one is walked cell by cell.
    if (x1 - x0 > 2 || z1 - z0 > 2) {
      for (int32_t x = x0; x <= x1; ++x) {
        for (int32_t z = z0; z <= z1; ++z) {
          const uint64_t key = Key(level, x, z);
          walkCell(key, Home(key));
        }
      }
      continue;
    }
    for (int32_t x = x0; x <= x1; ++x) {
      for (int32_t z = z0; z <= z1; ++z) {
        keys[count] = Key(level, x, z);
        homes[count] = Home(keys[count]);
        // An entry may straddle two cache lines.
        const char* at = reinterpret_cast<const char*>(&table_[homes[count]]);
        __builtin_prefetch(at);
        __builtin_prefetch(at + sizeof(Entry) - 1);
        ++count;
      }
    }
  }
  for (int c = 0; c < count; ++c) walkCell(keys[c], homes[c]);
  for (const Entry& e : oversize_) {
    if (Meets(e, lo, hi)) visit(e);
  }
}

}  // namespace zelv
