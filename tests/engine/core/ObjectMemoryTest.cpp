#include "engine/core/ObjectMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/Engine.h"

namespace zelv {
namespace {

struct Block {
  char* p;
  std::size_t size;
};

// Every block is aligned for any object, holds its whole size, and shares no byte with
// another live block, whatever the mix of sizes (the pooled ones, the largest pooled,
// the ones past it) and whether it reuses freed memory.
TEST(ObjectMemoryTest, BlocksOfMixedSizesNeitherOverlapNorLoseTheirBytes) {
  const std::vector<std::size_t> sizes = {1, 8, 16, 17, 48, 100, 250, 1000, 4095, 4096, 4097, 20000};
  std::vector<Block> live;
  auto fill = [&](int rounds) {
    for (int r = 0; r < rounds; ++r) {
      for (std::size_t s : sizes) {
        auto* p = static_cast<char*>(ObjectMemory::Allocate(s));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << s;
        std::memset(p, static_cast<int>(live.size() & 0xff), s);
        live.push_back({p, s});
      }
    }
  };
  auto check = [&] {
    for (std::size_t i = 0; i < live.size(); ++i) {
      const char want = static_cast<char>(i & 0xff);
      ASSERT_TRUE(std::all_of(live[i].p, live[i].p + live[i].size, [&](char c) { return c == want; })) << i;
    }
    std::vector<Block> sorted = live;
    std::sort(sorted.begin(), sorted.end(), [](const Block& a, const Block& b) { return a.p < b.p; });
    for (std::size_t i = 1; i < sorted.size(); ++i) ASSERT_LE(sorted[i - 1].p + sorted[i - 1].size, sorted[i].p);
  };
  fill(200);
  check();
  // Free every other block, then take as many again: the freed memory comes back.
  std::vector<Block> kept;
  for (std::size_t i = 0; i < live.size(); ++i) {
    if (i % 2) {
      ObjectMemory::Free(live[i].p, live[i].size);
    } else {
      kept.push_back(live[i]);
    }
  }
  live.clear();
  for (std::size_t i = 0; i < kept.size(); ++i) {
    std::memset(kept[i].p, static_cast<int>(i & 0xff), kept[i].size);
    live.push_back(kept[i]);
  }
  fill(100);
  check();
  for (const Block& b : live) ObjectMemory::Free(b.p, b.size);
}

// Worker threads make plain objects beside the main thread's.
TEST(ObjectMemoryTest, ThreadsTakeAndGiveBackAtOnce) {
  auto work = [] {
    std::vector<void*> mine;
    for (int i = 0; i < 20000; ++i) {
      mine.push_back(ObjectMemory::Allocate(32 + (i % 7) * 16));
      *static_cast<int*>(mine.back()) = i;
    }
    for (int i = 0; i < 20000; ++i) {
      EXPECT_EQ(*static_cast<int*>(mine[i]), i);
      ObjectMemory::Free(mine[i], 32 + (i % 7) * 16);
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(work);
  for (std::thread& t : threads) t.join();
}


// References outlive their objects: the life block in front of a removed object stays
// while they do, and new objects made in the freed memory neither read as the old ones
// nor are read as absent through their own references.
TEST(ObjectMemoryTest, ReferencesOutliveTheirObjectsAcrossReuse) {
  World world;
  for (bool dropFirst : {false, true}) {
    SCOPED_TRACE(dropFirst ? "references dropped before the objects go" : "references kept");
    std::vector<Ref<Transform>> old;
    std::vector<GameObject*> made;
    for (int i = 0; i < 300; ++i) {
      GameObject* g = GameObject::Create("Old", i % 3 ? nullptr : GameObject::Create("Parent")->transform());
      made.push_back(g);
      old.emplace_back(g->transform());
    }
    if (dropFirst) old.resize(150);
    for (GameObject* g : made) Object::DestroyImmediate(g->transform()->root()->gameObject());
    for (const Ref<Transform>& r : old) EXPECT_EQ(r.get(), nullptr);
    std::vector<Ref<Transform>> fresh;
    for (int i = 0; i < 600; ++i) fresh.emplace_back(GameObject::Create("New")->transform());
    for (const Ref<Transform>& r : old) EXPECT_EQ(r.get(), nullptr);
    for (const Ref<Transform>& r : fresh) ASSERT_NE(r.get(), nullptr);
    for (const Ref<Transform>& r : fresh) EXPECT_EQ(r->gameObject()->name, "New");
    old.clear();
    for (const Ref<Transform>& r : fresh) Object::DestroyImmediate(r->gameObject());
    for (const Ref<Transform>& r : fresh) EXPECT_EQ(r.get(), nullptr);
  }
}

}  // namespace
}  // namespace zelv
