#include "engine/physics/ShortRayGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace zelv {
namespace {

struct Item : ShortRayGridItem {
  Vector3 lo{0}, hi{0};
  bool placed = false;
};

// The grid's own bookkeeping (the hashed cells, lists that close their gaps, boxes
// that change cells or layers) under a crowd that keeps coming, going and moving:
// after every batch, the walk of a box yields exactly the items whose boxes meet it,
// as a look at every item says.
TEST(ShortRayGridTest, WalksFindWhatAPlainSearchFindsWhileItemsComeGoAndMove) {
  std::mt19937 rng(9);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  ShortRayGrid grid;
  std::vector<Item> items(1500);
  auto put = [&](Item& it) {
    // Mostly walker-sized, some the size of a car or a platform, a few the size of a
    // district, one in a while beyond every layer.
    const float roll = uniform(0, 1);
    const float size = roll < 0.8f ? uniform(0.1f, 1.5f) : roll < 0.95f ? uniform(2, 40) : roll < 0.995f ? 900 : 3e7f;
    const Vector3 c(uniform(-60, 60), uniform(-2, 2), uniform(-60, 60));
    const Vector3 half(size * 0.5f, uniform(0.1f, 1), size * uniform(0.2f, 0.5f));
    const Bounds box = Bounds::FromMinMax(c - half, c + half);
    it.lo = box.min();
    it.hi = box.max();
    grid.Place(it, box, ColliderShape{}, false);
    it.placed = true;
  };
  for (Item& it : items) put(it);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    for (int k = 0; k < 300; ++k) {
      Item& it = items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(rng)];
      if (it.placed && uniform(0, 1) < 0.3f) {
        grid.Remove(it);
        it.placed = false;
      } else if (it.placed && uniform(0, 1) < 0.5f) {
        // A small step, within its cells or into the next ones.
        const Vector3 step(uniform(-0.6f, 0.6f), 0, uniform(-0.6f, 0.6f));
        const Bounds box = Bounds::FromMinMax(it.lo + step, it.hi + step);
        it.lo = box.min();
        it.hi = box.max();
        grid.Place(it, box, ColliderShape{}, false);
      } else {
        put(it);
      }
    }
    for (int q = 0; q < 200; ++q) {
      const Vector3 lo(uniform(-62, 62), uniform(-3, 3), uniform(-62, 62));
      const Vector3 hi = lo + Vector3(uniform(0, 2), uniform(0, 2), uniform(0, 2));
      std::set<const ShortRayGridItem*> found, expected;
      grid.Visit(lo, hi, [&](const ShortRayGrid::Entry& e) {
        found.insert(e.item);
        const Item& it = static_cast<const Item&>(*e.item);
        EXPECT_EQ(e.lo, it.lo);  // the entry holds the box last given
      });
      for (const Item& it : items) {
        if (it.placed && glm::all(glm::lessThanEqual(it.lo, hi)) && glm::all(glm::lessThanEqual(lo, it.hi))) {
          expected.insert(&it);
        }
      }
      ASSERT_EQ(found, expected);
    }
  }
  for (Item& it : items) grid.Remove(it);
  EXPECT_EQ(grid.cellCount(), 0u);
}

}  // namespace
}  // namespace zelv
