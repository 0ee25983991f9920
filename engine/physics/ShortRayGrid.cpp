#include "engine/physics/ShortRayGrid.h"

#include <algorithm>
#include <cmath>

namespace zelv {

namespace {

constexpr unsigned kFirstBits = 6;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

ShortRayGrid::ShortRayGrid() : bits_(kFirstBits) {
  table_.resize(size_t{1} << kFirstBits);
  for (Slot& s : table_) s.key = kFree;
}

ShortRayGrid::Slot& ShortRayGrid::FindOrMake(uint64_t key) {
  if ((used_ + 1) * 2 > table_.size()) Grow();
  const size_t mask = table_.size() - 1;
  size_t i = Home(key);
  for (; table_[i].key != kFree; i = (i + 1) & mask) {
    if (table_[i].key == key) return table_[i];
  }
  table_[i].key = key;
  ++used_;
  return table_[i];
}

void ShortRayGrid::Grow() {
  std::vector<Slot> old = std::move(table_);
  table_ = std::vector<Slot>(old.size() * 2);
  for (Slot& s : table_) s.key = kFree;
  ++bits_;
  const size_t mask = table_.size() - 1;
  for (Slot& s : old) {
    if (s.key == kFree) continue;
    size_t i = Home(s.key);
    while (table_[i].key != kFree) i = (i + 1) & mask;
    table_[i] = std::move(s);
  }
}

void ShortRayGrid::Drop(uint64_t key) {
  // Deletion from a linear-probing table: later slots of the same run that may not
  // stay behind the gap move into it.
  const size_t mask = table_.size() - 1;
  size_t gap = Home(key);
  while (table_[gap].key != key) gap = (gap + 1) & mask;
  for (size_t j = (gap + 1) & mask; table_[j].key != kFree; j = (j + 1) & mask) {
    const size_t home = Home(table_[j].key);
    // The slot stays when its home lies cyclically in (gap, j].
    const bool stays = gap <= j ? (home > gap && home <= j) : (home > gap || home <= j);
    if (stays) continue;
    table_[gap] = std::move(table_[j]);
    gap = j;
  }
  table_[gap].key = kFree;
  table_[gap].entries = {};
  --used_;
}

void ShortRayGrid::Unlist(ShortRayGridItem& item, int32_t x, int32_t z, uint32_t slot) {
  const bool oversize = item.level_ == kOversize;
  const uint64_t key = oversize ? kFree : Key(item.level_, x, z);
  std::vector<Entry>& list = oversize ? oversize_ : const_cast<Slot*>(Find(key))->entries;
  if (slot + 1 != list.size()) {
    list[slot] = list.back();
    // The entry moved into the gap belongs to an item that sits on this cell too.
    ShortRayGridItem& moved = *list[slot].item;
    const int k = oversize ? 0 : (x - moved.x0_) * (moved.z1_ - moved.z0_ + 1) + (z - moved.z0_);
    moved.slots_[k] = slot;
  }
  list.pop_back();
  if (list.empty() && !oversize) Drop(key);
}

void ShortRayGrid::Remove(ShortRayGridItem& item) {
  if (!item.inGrid()) return;
  if (item.level_ == kOversize) {
    Unlist(item, 0, 0, item.slots_[0]);
  } else {
    int k = 0;
    for (int32_t x = item.x0_; x <= item.x1_; ++x) {
      for (int32_t z = item.z0_; z <= item.z1_; ++z) Unlist(item, x, z, item.slots_[k++]);
    }
    if (--levelItems_[item.level_] == 0) usedLevels_ &= ~(1u << item.level_);
  }
  item.level_ = ShortRayGridItem::kNone;
}

void ShortRayGrid::Place(ShortRayGridItem& item, const Bounds& box, const ColliderShape& shape, bool trigger) {
  Entry entry{box.min(), box.max(), shape.center, shape.center, shape.radius, shape.kind, trigger, &item};
  if (shape.kind == ColliderShape::Kind::Capsule) shape.Segment(entry.a, entry.b);
  // The finest layer on which the box spans at most two cells each way.
  const Vector3 lo = entry.lo, hi = entry.hi;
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
  const bool same = item.level_ == level &&
                    (level == kOversize || (item.x0_ == x0 && item.z0_ == z0 && item.x1_ == x1 && item.z1_ == z1));
  if (same) {
    if (level == kOversize) {
      oversize_[item.slots_[0]] = entry;
      return;
    }
    int k = 0;
    for (int32_t x = x0; x <= x1; ++x) {
      for (int32_t z = z0; z <= z1; ++z) {
        const_cast<Slot*>(Find(Key(level, x, z)))->entries[item.slots_[k++]] = entry;
      }
    }
    return;
  }
  Remove(item);
  item.level_ = static_cast<int8_t>(level);
  if (level == kOversize) {
    item.slots_[0] = static_cast<uint32_t>(oversize_.size());
    oversize_.push_back(entry);
    return;
  }
  ++levelItems_[level];
  usedLevels_ |= 1u << level;
  item.x0_ = x0;
  item.z0_ = z0;
  item.x1_ = x1;
  item.z1_ = z1;
  int k = 0;
  for (int32_t x = x0; x <= x1; ++x) {
    for (int32_t z = z0; z <= z1; ++z) {
      std::vector<Entry>& list = FindOrMake(Key(level, x, z)).entries;
      item.slots_[k++] = static_cast<uint32_t>(list.size());
      list.push_back(entry);
    }
  }
}

}  // namespace zelv
