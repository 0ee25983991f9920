/*
 * Checks the rotation helpers and the transform hierarchy: conversion between Euler angles and
 * quaternions, world poses under a changing parent, and the calls that watchers get when a pose
 * goes stale. The two watcher tests run tables of steps in order; a step acts on the poses left by
 * the one before, and the expected counts are running totals, so steps can't be moved or dropped
 * alone. A watcher hears one change, then stays silent until its transform is told to watch again.
 */
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace zelv {
namespace {

// Compares each axis on its own with an absolute tolerance, so eps must grow with the size of the
// numbers compared.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
 protected:
  World world;
};

TEST_F(TransformTest, EulerAnglesRoundTripIntoZeroTo360) {
  const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 5, 0}, {0, 270, 0}, {45, 180, 90}, {300, 100, 200}};
  for (const Vector3& e : cases) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    Vector3 back = Quat::EulerAngles(Quat::Euler(e));
    // Compare as rotations: several angle triples give the same rotation.
    EXPECT_LT(Quat::Angle(Quat::Euler(back), Quat::Euler(e)), 1e-2f);
    // The range is half open: a full turn has to come back as 0, not 360.
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
  // Negative pitch comes back normalised.
  EXPECT_NEAR(Quat::EulerAngles(Quat::Euler(-10, 0, 0)).x, 350, 1e-3);
  // A positive yaw turns forward towards +X.
  ExpectNear(Quat::Euler(0, 90, 0) * Vec3::forward, Vec3::right);
}

TEST_F(TransformTest, HierarchyKeepsWorldPoseWhenReparentedAndFollowsParent) {
  auto* parent = GameObject::Create("p")->transform();
  auto* child = GameObject::Create("c")->transform();
  parent->SetPosition({10, 0, 0});
  parent->SetRotation(Quat::Euler(0, 90, 0));
  child->SetPosition({10, 0, 5});
  child->SetParent(parent);
  ExpectNear(child->position(), {10, 0, 5});
  // At a yaw of 90 the parent's right axis points to -Z, so the world offset (0, 0, 5) is -5 along
  // local X.
  ExpectNear(child->localPosition(), {-5, 0, 0});
  parent->SetPosition({0, 0, 0});
  ExpectNear(child->position(), {0, 0, 5});
  uint64_t stamp = child->changeStamp();
  // The yaw is now 180 and the parent's right axis points to -X, so the local -5 lands at world +5
  // on X.
  parent->Rotate(Vec3::up, 90, Space::World);
  EXPECT_NE(child->changeStamp(), stamp);
  ExpectNear(child->position(), {5, 0, 0});
  // With false the local numbers are kept instead of the world pose, so (-5, 0, 0) becomes the
  // world position.
  child->SetParent(nullptr, false);
  ExpectNear(child->position(), {-5, 0, 0});
}

// A watcher that counts what it heard, as the physics world's bodies do: it hears when
// its transform goes stale, once until it asks to hear again.
struct CountingWatcher final : TransformWatcher {
  // Never reset, so the tests compare totals.
  int heard = 0;
  void OnWatchedTransformChanged() override { ++heard; }
};

TEST_F(TransformTest, WatchersHearChangesUpTheirChainAndNothingElse) {
  auto* grand = GameObject::Create("g")->transform();
  auto* mid = GameObject::Create("m", grand)->transform();
  auto* leaf = GameObject::Create("l", mid)->transform();
  auto* sibling = GameObject::Create("s", mid)->transform();
  auto* other = GameObject::Create("o")->transform();
  CountingWatcher w;
  // A new watcher is armed at once: the first step is heard without a refresh.
  leaf->AddWatcher(&w);

  struct Step {
    const char* what;
    std::function<void()> act;
    int heard;  // in total so far
  };
  // A watcher refreshes by asking to hear again and reading its transform; until
  // then it already knows.
  auto refresh = [&] {
    // Reading alone doesn't arm the watcher again, as the third step shows, where leaf is read
    // between moves and the total stays at 1.
    leaf->WatchAgain();
    leaf->position();
  };
  const Step steps[] = {
      {"the grandparent moves", [&] { grand->SetPosition({1, 0, 0}); }, 1},
      {"the parent, twice, before the watcher refreshed", [&] {
         mid->SetLocalPosition({0, 1, 0});
         mid->SetLocalPosition({0, 2, 0});
       }, 1},
      {"read by someone else between moves (a script moving in steps)", [&] {
         leaf->position();
         mid->SetLocalPosition({0, 3, 0});
         leaf->position();
         grand->SetPosition({1, 0, 0});
       }, 1},
      {"refreshed, the parent moves", [&] {
         refresh();
         mid->SetLocalPosition({0, 2, 0});
       }, 2},
      {"refreshed, a sibling and an unrelated object move", [&] {
         refresh();
         sibling->SetLocalPosition({5, 0, 0});
         other->SetPosition({5, 0, 0});
       }, 2},
      {"the leaf moves to the unrelated object", [&] { leaf->SetParent(other); }, 3},
      {"refreshed, its old chain moves", [&] {
         refresh();
         grand->SetPosition({2, 0, 0});
       }, 3},
      {"its new chain moves", [&] { other->SetPosition({6, 0, 0}); }, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(w.heard, step.heard);
  }
  // World values stay right whatever was read in between.
  ExpectNear(leaf->position(), {6 + 1 - 5, 2, 0});
  // The leaf stood at (1, 2, 0) when it joined other at (5, 0, 0), so its local x is -4, and
  // other's move to 6 gives 2. The sibling stayed behind: grand's x of 2 plus its own 5 is 7, and
  // mid adds the y of 2.
  ExpectNear(sibling->position(), {7, 2, 0});

  // Watching stops when either side goes.
  {
    // Destroyed at the end of this block while the leaf lives on, so the next move must not call
    // it.
    CountingWatcher shortLived;
    leaf->AddWatcher(&shortLived);
  }
  other->SetPosition({0, 0, 0});
  // w has not refreshed since the last step, but adding the other watcher armed the leaf again for
  // all its watchers, so w hears this move too.
  EXPECT_EQ(w.heard, 5);
  GameObject::DestroyImmediate(leaf->gameObject());
  // The watcher outlives its transform here, so its pointer has to be cleared when the transform
  // goes.
  EXPECT_EQ(w.watched(), nullptr);
  other->SetPosition({1, 0, 0});
  EXPECT_EQ(w.heard, 5);
}

// Watchers in several branches of one hierarchy, each refreshing on its own time: a
// change told once down a branch must still reach a watcher that refreshed since,
// wherever it hangs, and skip only those that already know.
TEST_F(TransformTest, WatchersInSeveralBranchesEachHearAfterTheirOwnRefresh) {
  // The tree is top over mid, mid over left and right, and right over deep; elsewhere is a
  // separate root that takes over right later.
  auto* top = GameObject::Create("top")->transform();
  auto* mid = GameObject::Create("mid", top)->transform();
  auto* left = GameObject::Create("left", mid)->transform();
  auto* right = GameObject::Create("right", mid)->transform();
  auto* deep = GameObject::Create("deep", right)->transform();
  auto* elsewhere = GameObject::Create("elsewhere")->transform();
  CountingWatcher atMid, atLeft, atDeep;
  mid->AddWatcher(&atMid);
  left->AddWatcher(&atLeft);
  deep->AddWatcher(&atDeep);
  auto refresh = [](CountingWatcher& w) {
    w.watched()->WatchAgain();
    w.watched()->position();
  };

  struct Step {
    const char* what;
    std::function<void()> act;
    int mid, left, deep;  // heard in total so far
  };
  // The third step is the key one: mid and left were told and are still silent, yet the top's move
  // must pass through mid to reach deep, which has refreshed. When mid moves in the sixth step,
  // its own count rises to 2 while left and deep, both not refreshed since they last heard, stay
  // at 1 and 3.
  const Step steps[] = {
      {"the top moves", [&] { top->SetPosition({1, 0, 0}); }, 1, 1, 1},
      {"the top again, nobody refreshed", [&] { top->SetPosition({2, 0, 0}); }, 1, 1, 1},
      {"the deep one refreshed, the top moves", [&] {
         refresh(atDeep);
         top->SetPosition({3, 0, 0});
       }, 1, 1, 2},
      {"the deep one refreshed, its parent moves", [&] {
         refresh(atDeep);
         right->SetLocalPosition({0, 1, 0});
       }, 1, 1, 3},
      {"the middle refreshed, a leaf moves on its own", [&] {
         refresh(atMid);
         left->SetLocalPosition({1, 0, 0});
       }, 1, 1, 3},
      {"then the middle moves", [&] { mid->SetLocalPosition({0, 0, 1}); }, 2, 1, 3},
      {"everyone refreshed, the deep one moves on its own", [&] {
         refresh(atMid);
         refresh(atLeft);
         refresh(atDeep);
         deep->SetLocalPosition({0, 0, 2});
       }, 2, 1, 4},
      {"then the top", [&] { top->SetPosition({4, 0, 0}); }, 3, 2, 4},
      {"the deep one refreshed, its branch goes elsewhere", [&] {
         refresh(atDeep);
         right->SetParent(elsewhere);
       }, 3, 2, 5},
      {"refreshed, its old top moves", [&] {
         refresh(atDeep);
         top->SetPosition({5, 0, 0});
       }, 3, 2, 5},
      {"its new top moves", [&] { elsewhere->SetPosition({0, 5, 0}); }, 3, 2, 6},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(atMid.heard, step.mid);
    EXPECT_EQ(atLeft.heard, step.left);
    EXPECT_EQ(atDeep.heard, step.deep);
  }

  // A watcher that joins a told transform hears the next change.
  CountingWatcher late;
  // The left transform was told in an earlier step and not refreshed since; joining has to arm it,
  // or the next move would be missed.
  left->AddWatcher(&late);
  top->SetPosition({6, 0, 0});
  EXPECT_EQ(late.heard, 1);
  ExpectNear(left->position(), {7, 0, 1});
  // When right changed parent it stood at (4, 1, 1) and kept that pose under elsewhere, then at
  // the origin. Elsewhere rose by 5 and deep adds its own z of 2, giving (4, 6, 3); the later
  // moves of top no longer count.
  ExpectNear(deep->position(), {4 + 0, 1 + 5, 1 + 2});
}

TEST_F(TransformTest, LookAtRotateAroundAndZeroLook) {
  auto* t = GameObject::Create("t")->transform();
  t->SetPosition({0, 0, 0});
  t->LookAt(Vector3(10, 0, 10));
  EXPECT_NEAR(t->eulerAngles().y, 45, 1e-3);
  // There is no direction to look in, and the result is the identity rotation, not the yaw of 45
  // from before.
  t->LookAt(t->position());
  EXPECT_LT(Quat::Angle(t->rotation(), Quat::identity()), 1e-3f);
  t->SetPosition({1, 0, 0});
  // Turns both the position about the point and the object itself, so the yaw goes from 0 to 90 as
  // well.
  t->RotateAround(Vector3(0, 0, 0), Vec3::up, 90);
  ExpectNear(t->position(), {0, 0, -1});
  EXPECT_NEAR(t->eulerAngles().y, 90, 1e-3);
}

TEST_F(TransformTest, SlerpIsClampedAndTakesTheShortArc) {
  Quaternion a = Quat::Euler(0, 10, 0), b = Quat::Euler(0, 350, 0);
  // From 10 to 350 the short way is 20 degrees through 0, so the middle is 0; the long way would
  // give 180.
  EXPECT_NEAR(Quat::EulerAngles(Quat::Slerp(a, b, 0.5f)).y, 0, 1e-3);
  // Factors outside 0 to 1 stop at the ends: 2 gives b and -1 gives a.
  EXPECT_LT(Quat::Angle(Quat::Slerp(a, b, 2.0f), b), 1e-3f);
  EXPECT_LT(Quat::Angle(Quat::Slerp(a, b, -1.0f), a), 1e-3f);
}

}  // namespace
}  // namespace zelv
