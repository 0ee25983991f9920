#include "engine/physics/ShortRayGrid.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace zelv {

namespace {

constexpr unsigned kFirstBits = 6;
// 2^18 stamps (a megabyte): a step of 2,500 walkers on the move stamps a few thousand,
// so a ray that rereads two or three slots seldom finds one of them taken by another cell.
constexpr unsigned kStampBits = 18;

uint64_t NewGeneration() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

ShortRayGrid::ShortRayGrid() : bits_(kFirstBits) {
  table_.resize(size_t{1} << kFirstBits);
  for (Entry& e : table_) e.key = kFree;
}

void ShortRayGrid::Insert(const Entry& e) {
  if ((used_ + 1) * 2 > table_.size()) Grow();
  ++used_;
  Put(e);
}

void ShortRayGrid::Put(Entry e) {
  const size_t mask = table_.size() - 1;
  for (size_t i = Home(e.key), d = 0;; i = (i + 1) & mask, ++d) {
    Entry& s = table_[i];
    if (s.key == kFree) {
      s = e;
      s.item->slots_[s.part] = static_cast<uint32_t>(i);
      return;
    }
    const size_t sd = (i - Home(s.key)) & mask;
    if (sd < d) {
      std::swap(s, e);
      s.item->slots_[s.part] = static_cast<uint32_t>(i);
      d = sd;
    }
  }
}

void ShortRayGrid::Grow() {
  std::vector<Entry> old = std::move(table_);
  table_ = std::vector<Entry>(old.size() * 2);
  for (Entry& e : table_) e.key = kFree;
  ++bits_;
  for (const Entry& e : old) {
    if (e.key != kFree) Put(e);
  }
}

void ShortRayGrid::Erase(size_t gap) {
  const size_t mask = table_.size() - 1;
  for (size_t j = (gap + 1) & mask; table_[j].key != kFree && Home(table_[j].key) != j; j = (j + 1) & mask) {
    table_[gap] = table_[j];
    table_[gap].item->slots_[table_[gap].part] = static_cast<uint32_t>(gap);
    gap = j;
  }
  table_[gap].key = kFree;
  table_[gap].item = nullptr;
  --used_;
}

void ShortRayGrid::Prefetch(const Vector3& lo, const Vector3& hi) const {
  for (uint32_t levels = usedLevels_; levels != 0; levels &= levels - 1) {
    const int level = std::countr_zero(levels);
    const float inverse = InverseCellSize(level);
    const int32_t x0 = Coord(lo.x, inverse), x1 = Coord(hi.x, inverse);
    const int32_t z0 = Coord(lo.z, inverse), z1 = Coord(hi.z, inverse);
    if (x1 - x0 > 1 || z1 - z0 > 1) continue;  // not a short ray's: left to the walk
    for (int32_t x = x0; x <= x1; ++x) {
      for (int32_t z = z0; z <= z1; ++z) {
        const char* at = reinterpret_cast<const char*>(&table_[Home(Key(level, x, z))]);
        __builtin_prefetch(at);
        __builtin_prefetch(at + sizeof(Entry) - 1);
      }
    }
  }
}

void ShortRayGrid::Remove(ShortRayGridItem& item) {
  if (!item.inGrid()) return;
  if (!stamps_.empty()) {
    NextVersion();
    StampItem(item);
  }
  if (item.level_ == kOversize) {
    const uint32_t slot = item.slots_[0];
    if (slot + 1 != oversize_.size()) {
      oversize_[slot] = oversize_.back();
      oversize_[slot].item->slots_[0] = slot;
    }
    oversize_.pop_back();
  } else {
    const int parts = (item.x1_ - item.x0_ + 1) * (item.z1_ - item.z0_ + 1);
    // An erase moves entries of the run back, other parts of this item among them
    // (their slots_ follow), so each part is looked up afresh.
    for (int k = 0; k < parts; ++k) Erase(item.slots_[k]);
    if (--levelItems_[item.level_] == 0) {
      usedLevels_ &= ~(1u << item.level_);
      // A walk no longer looks at that layer, so its stamps would go unread.
      anyChange_ = version_;
    }
  }
  item.level_ = ShortRayGridItem::kNone;
}

void ShortRayGrid::Place(ShortRayGridItem& item, const Bounds& box, const ColliderShape& shape, bool trigger) {
  Entry entry{};
  entry.kind = shape.kind;
  entry.trigger = trigger;
  entry.item = &item;
  switch (shape.kind) {
    case ColliderShape::Kind::Sphere:
      entry.a = entry.b = shape.center;
      entry.radius = shape.radius;
      break;
    case ColliderShape::Kind::Capsule:
      shape.Segment(entry.a, entry.b);
      entry.radius = shape.radius;
      break;
    default:
      entry.a = box.min();
      entry.b = box.max();
      entry.radius = 0;
  }
  // The cells come from the entry's own box, the one a walk tests.
  const Vector3 lo = entry.lo(), hi = entry.hi();
  // The finest layer on which the box spans at most two cells each way.
  int level = kOversize;
  int32_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  if (Finite(lo) && Finite(hi)) {
    const float extent = std::max(hi.x - lo.x, hi.z - lo.z);
    for (int k = 0; k < kLevels; ++k) {
      if (extent > CellSize(k)) continue;
      const float inverse = InverseCellSize(k);
      x0 = Coord(lo.x, inverse);
      x1 = Coord(hi.x, inverse);
      z0 = Coord(lo.z, inverse);
      z1 = Coord(hi.z, inverse);
      if (x1 - x0 <= 1 && z1 - z0 <= 1) {
        level = k;
        break;
      }
    }
  }
  if (!stamps_.empty()) {
    NextVersion();
    if (item.inGrid()) StampItem(item);  // where it was (a box's shape may turn within the same box)
  }
  const bool same = item.level_ == level &&
                    (level == kOversize || (item.x0_ == x0 && item.z0_ == z0 && item.x1_ == x1 && item.z1_ == z1));
  if (same) {
    // Refreshed where they are: each part keeps its cell and its slot.
    auto refresh = [&](Entry& e) {
      e.a = entry.a;
      e.b = entry.b;
      e.radius = entry.radius;
      e.kind = entry.kind;
      e.trigger = entry.trigger;
    };
    if (level == kOversize) {
      refresh(oversize_[item.slots_[0]]);
      return;
    }
    const int parts = (x1 - x0 + 1) * (z1 - z0 + 1);
    for (int k = 0; k < parts; ++k) refresh(table_[item.slots_[k]]);
    return;  // its cells are stamped already
  }
  Remove(item);
  item.level_ = static_cast<int8_t>(level);
  if (level == kOversize) {
    item.slots_[0] = static_cast<uint32_t>(oversize_.size());
    entry.part = 0;
    entry.key = kFree;
    oversize_.push_back(entry);
    if (!stamps_.empty()) StampItem(item);
    return;
  }
  ++levelItems_[level];
  usedLevels_ |= 1u << level;
  item.x0_ = x0;
  item.z0_ = z0;
  item.x1_ = x1;
  item.z1_ = z1;
  uint8_t k = 0;
  for (int32_t x = x0; x <= x1; ++x) {
    for (int32_t z = z0; z <= z1; ++z) {
      entry.key = Key(level, x, z);
      entry.part = k;
      Insert(entry);
      ++k;
    }
  }
  if (!stamps_.empty()) StampItem(item);
}

void ShortRayGrid::StampChanges() {
  if (!stamps_.empty()) return;
  stamps_.assign(size_t{1} << kStampBits, 0);
  version_ = 0;
  anyChange_ = 0;
  generation_ = NewGeneration();
}

void ShortRayGrid::NextVersion() {
  if (version_ == std::numeric_limits<uint32_t>::max()) {
    // The count starts over: every answer kept so far is of the old generation.
    std::fill(stamps_.begin(), stamps_.end(), 0);
    version_ = 0;
    anyChange_ = 0;
    generation_ = NewGeneration();
  }
  ++version_;
}

size_t ShortRayGrid::StampSlot(uint64_t key) const {
  // As Home: a block of 4 x 4 cells shares one run of 16 slots, a cache line.
  constexpr uint64_t kInBlock = (uint64_t{3} << 29) | 3;
  const uint64_t block = key & ~kInBlock;
  const size_t offset = static_cast<size_t>(((key >> 27) & 0xC) | (key & 3));
  return (static_cast<size_t>((block * 0x9E3779B97F4A7C15ull) >> (64 - kStampBits)) & ~size_t{15}) | offset;
}

void ShortRayGrid::StampItem(const ShortRayGridItem& item) {
  if (item.level_ == kOversize) {
    anyChange_ = version_;
    return;
  }
  for (int32_t x = item.x0_; x <= item.x1_; ++x) {
    for (int32_t z = item.z0_; z <= item.z1_; ++z) stamps_[StampSlot(Key(item.level_, x, z))] = version_;
  }
}

bool ShortRayGrid::UnchangedSince(const Vector3& lo, const Vector3& hi, uint64_t generation, uint32_t version) const {
  if (stamps_.empty() || generation != generation_ || anyChange_ > version) return false;
  for (uint32_t levels = usedLevels_; levels != 0; levels &= levels - 1) {
    const int level = std::countr_zero(levels);
    const float inverse = InverseCellSize(level);
    const int32_t x0 = Coord(lo.x, inverse), x1 = Coord(hi.x, inverse);
    const int32_t z0 = Coord(lo.z, inverse), z1 = Coord(hi.z, inverse);
    if (x1 - x0 > 2 || z1 - z0 > 2) return false;
    for (int32_t x = x0; x <= x1; ++x) {
      for (int32_t z = z0; z <= z1; ++z) {
        if (stamps_[StampSlot(Key(level, x, z))] > version) return false;
      }
    }
  }
  return true;
}

}  // namespace zelv

namespace zelv {

void ShortRayGrid::PrefetchStamps(const Vector3& lo, const Vector3& hi) const {
  if (stamps_.empty()) return;
  for (uint32_t levels = usedLevels_; levels != 0; levels &= levels - 1) {
    const int level = std::countr_zero(levels);
    const float inverse = InverseCellSize(level);
    const int32_t x0 = Coord(lo.x, inverse), x1 = Coord(hi.x, inverse);
    const int32_t z0 = Coord(lo.z, inverse), z1 = Coord(hi.z, inverse);
    if (x1 - x0 > 1 || z1 - z0 > 1) continue;
    // A block of 4 x 4 cells is one line: the corners name every line the box needs.
    __builtin_prefetch(&stamps_[StampSlot(Key(level, x0, z0))]);
    __builtin_prefetch(&stamps_[StampSlot(Key(level, x1, z1))]);
    __builtin_prefetch(&stamps_[StampSlot(Key(level, x0, z1))]);
    __builtin_prefetch(&stamps_[StampSlot(Key(level, x1, z0))]);
  }
}

}  // namespace zelv
