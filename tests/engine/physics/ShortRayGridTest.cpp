#include "engine/physics/ShortRayGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace zelv {
namespace {

struct Item : ShortRayGridItem {
  ColliderShape shape;
  Vector3 lo{0}, hi{0};
  bool placed = false;
};

// The box of a sphere or a capsule: its cap centres widened by the radius.
void TakeShapeBox(Item& it) {
  Vector3 a = it.shape.center, b = it.shape.center;
  if (it.shape.kind == ColliderShape::Kind::Capsule) it.shape.Segment(a, b);
  it.lo = glm::min(a, b) - Vector3(it.shape.radius);
  it.hi = glm::max(a, b) + Vector3(it.shape.radius);
}

// The grid's own bookkeeping (the hashed cells, runs that close their gaps, a table
// that grows, boxes that change cells or layers) under a crowd of boxes, spheres and
// capsules that keeps coming, going and moving: after every batch, the walk of a box
// yields exactly the items whose boxes meet it, as a look at every item says, each
// entry with the shape last given.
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
    const float kind = uniform(0, 1);
    if (size < 2 && kind < 0.5f) {
      // A walker's capsule (upright or tipped over) or a ball.
      it.shape = ColliderShape{};
      it.shape.kind = kind < 0.35f ? ColliderShape::Kind::Capsule : ColliderShape::Kind::Sphere;
      it.shape.center = c;
      it.shape.radius = size * 0.25f;
      it.shape.axis = kind < 0.2f ? 1 : 0;
      it.shape.halfSegment = size * 0.4f;
      it.shape.rotation = Quat::Euler({0, uniform(0, 360), 0});
      TakeShapeBox(it);
      grid.Place(it, it.shape.Aabb(), it.shape, false);
    } else {
      const Vector3 half(size * 0.5f, uniform(0.1f, 1), size * uniform(0.2f, 0.5f));
      const Bounds box = Bounds::FromMinMax(c - half, c + half);
      it.shape = ColliderShape{};
      it.lo = box.min();
      it.hi = box.max();
      grid.Place(it, box, it.shape, false);
    }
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
        if (it.shape.kind != ColliderShape::Kind::Box) {
          it.shape.center += step;
          TakeShapeBox(it);
          grid.Place(it, it.shape.Aabb(), it.shape, false);
        } else {
          const Bounds box = Bounds::FromMinMax(it.lo + step, it.hi + step);
          it.lo = box.min();
          it.hi = box.max();
          grid.Place(it, box, it.shape, false);
        }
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
        EXPECT_EQ(e.lo(), it.lo);  // the entry holds the shape last given
        EXPECT_EQ(e.hi(), it.hi);
        EXPECT_EQ(e.kind, it.shape.kind);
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
  EXPECT_EQ(grid.entryCount(), 0u);
}

}  // namespace
}  // namespace zelv
