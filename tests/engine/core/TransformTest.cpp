#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace zelv {
namespace {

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
  ExpectNear(child->localPosition(), {-5, 0, 0});
  parent->SetPosition({0, 0, 0});
  ExpectNear(child->position(), {0, 0, 5});
  uint64_t stamp = child->changeStamp();
  parent->Rotate(Vec3::up, 90, Space::World);
  EXPECT_NE(child->changeStamp(), stamp);
  ExpectNear(child->position(), {5, 0, 0});
  child->SetParent(nullptr, false);
  ExpectNear(child->position(), {-5, 0, 0});
}

// A watcher that counts what it heard, as the physics world's bodies do: it hears when
// its transform goes stale, once until it reads it again.
struct CountingWatcher final : TransformWatcher {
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
  leaf->AddWatcher(&w);

  struct Step {
    const char* what;
    std::function<void()> act;
    int heard;  // in total so far
  };
  // A watcher refreshes by reading its transform; until then it already knows.
  auto refresh = [&] { leaf->position(); };
  const Step steps[] = {
      {"the grandparent moves", [&] { grand->SetPosition({1, 0, 0}); }, 1},
      {"the parent, twice, before the watcher refreshed", [&] {
         mid->SetLocalPosition({0, 1, 0});
         mid->SetLocalPosition({0, 2, 0});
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
  ExpectNear(sibling->position(), {7, 2, 0});

  // Watching stops when either side goes.
  {
    CountingWatcher shortLived;
    leaf->AddWatcher(&shortLived);
  }
  other->SetPosition({0, 0, 0});
  EXPECT_EQ(w.heard, 5);
  GameObject::DestroyImmediate(leaf->gameObject());
  EXPECT_EQ(w.watched(), nullptr);
  other->SetPosition({1, 0, 0});
  EXPECT_EQ(w.heard, 5);
}

TEST_F(TransformTest, LookAtRotateAroundAndZeroLook) {
  auto* t = GameObject::Create("t")->transform();
  t->SetPosition({0, 0, 0});
  t->LookAt(Vector3(10, 0, 10));
  EXPECT_NEAR(t->eulerAngles().y, 45, 1e-3);
  t->LookAt(t->position());
  EXPECT_LT(Quat::Angle(t->rotation(), Quat::identity()), 1e-3f);
  t->SetPosition({1, 0, 0});
  t->RotateAround(Vector3(0, 0, 0), Vec3::up, 90);
  ExpectNear(t->position(), {0, 0, -1});
  EXPECT_NEAR(t->eulerAngles().y, 90, 1e-3);
}

TEST_F(TransformTest, SlerpIsClampedAndTakesTheShortArc) {
  Quaternion a = Quat::Euler(0, 10, 0), b = Quat::Euler(0, 350, 0);
  EXPECT_NEAR(Quat::EulerAngles(Quat::Slerp(a, b, 0.5f)).y, 0, 1e-3);
  EXPECT_LT(Quat::Angle(Quat::Slerp(a, b, 2.0f), b), 1e-3f);
  EXPECT_LT(Quat::Angle(Quat::Slerp(a, b, -1.0f), a), 1e-3f);
}

}  // namespace
}  // namespace zelv
