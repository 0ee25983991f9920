#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace zelv {
namespace {

using Lines = std::vector<std::string>;

// Counts fixed steps so events can be placed in time.
int g_step = 0;

// Writes "enter other@step" / "exit other@step" into a shared log.
class Recorder : public Component {
 public:
  ZELV_COMPONENT(Recorder)
  Lines* log = nullptr;
  std::string label;
  void OnTriggerEnter(Collider& other) override { Write("enter", other); }
  void OnTriggerExit(Collider& other) override { Write("exit", other); }

 private:
  void Write(const char* what, Collider& other) {
    if (log) log->push_back((label.empty() ? gameObject()->name : label) + " " + what + " " + other.name() + "@" +
                            std::to_string(g_step));
  }
};

// Moves its object by `step` each fixed step and counts the steps.
class Mover : public Component {
 public:
  ZELV_COMPONENT(Mover)
  Vector3 step{0, 0, 0.5f};
  void FixedUpdate() override {
    ++g_step;
    transform()->SetPosition(transform()->position() + step);
  }
};

enum class Shape { Box, Sphere, Capsule };

// A collider whose extent along the world Z axis through its centre is `half`.
Collider* AddShape(GameObject* g, Shape s, float half) {
  switch (s) {
    case Shape::Box: {
      auto* c = g->AddComponent<BoxCollider>();
      c->SetSize(Vector3(2 * half));
      return c;
    }
    case Shape::Sphere: {
      auto* c = g->AddComponent<SphereCollider>();
      c->SetRadius(half);
      return c;
    }
    case Shape::Capsule: {
      auto* c = g->AddComponent<CapsuleCollider>();
      c->SetDirection(2);
      c->SetRadius(half * 0.5f);
      c->SetHeight(2 * half);
      return c;
    }
  }
  return nullptr;
}

class TriggerTest : public ::testing::Test {
 protected:
  void SetUp() override { g_step = 0; }
  void TearDown() override {
    for (int a = 0; a < 32; ++a)
      for (int b = 0; b < 32; ++b) Physics::IgnoreLayerCollision(a, b, false);
  }

  GameObject* Zone(Shape s = Shape::Box, float half = 1.0f, bool trigger = true) {
    auto* g = GameObject::Create("zone");
    AddShape(g, s, half)->SetIsTrigger(trigger);
    Listen(g);
    return g;
  }
  // A unit mover starting at z = -5.25 and moving +0.5 per step: with a zone of half
  // size 1 it overlaps from step 8 (z = -1.25) to step 13 (z = 1.25).
  GameObject* MoverObject(Shape s = Shape::Box, bool trigger = false) {
    auto* g = GameObject::Create("mover");
    g->transform()->SetPosition({0, 0, -5.25f});
    AddShape(g, s, 0.5f)->SetIsTrigger(trigger);
    Listen(g);
    g->AddComponent<Mover>();
    return g;
  }
  Recorder* Listen(GameObject* g) {
    auto* r = g->AddComponent<Recorder>();
    r->log = &log;
    return r;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.RunFrame(0.02f);
  }
  Lines Take() {
    Lines out;
    out.swap(log);
    return out;
  }

  World world;
  Lines log;
};

struct ShapePair {
  Shape zone, mover;
  bool zoneTrigger, moverTrigger;
  bool expectContact;
};

class TriggerShapes : public TriggerTest, public ::testing::WithParamInterface<ShapePair> {};

TEST_P(TriggerShapes, MoverThroughZoneEntersOnceAndExitsOnceOnBothSides) {
  const ShapePair p = GetParam();
  Zone(p.zone, 1.0f, p.zoneTrigger);
  MoverObject(p.mover, p.moverTrigger);
  Steps(20);
  if (p.expectContact) {
    EXPECT_EQ(Take(), (Lines{"zone enter mover@8", "mover enter zone@8", "zone exit mover@14", "mover exit zone@14"}));
  } else {
    EXPECT_EQ(Take(), Lines{});
  }
}

std::string PairName(const ::testing::TestParamInfo<ShapePair>& info) {
  static const char* const names[] = {"Box", "Sphere", "Capsule"};
  const ShapePair& p = info.param;
  return std::string(p.zoneTrigger ? "Trigger" : "Solid") + names[static_cast<int>(p.zone)] + "_" +
         (p.moverTrigger ? "Trigger" : "Solid") + names[static_cast<int>(p.mover)];
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerShapes,
    ::testing::Values(ShapePair{Shape::Box, Shape::Box, true, false, true},
                      ShapePair{Shape::Box, Shape::Sphere, true, false, true},
                      ShapePair{Shape::Sphere, Shape::Capsule, true, false, true},
                      ShapePair{Shape::Capsule, Shape::Box, true, false, true},
                      ShapePair{Shape::Box, Shape::Capsule, true, false, true},
                      // A moving trigger reports against a resting solid, and two triggers meet.
                      ShapePair{Shape::Box, Shape::Box, false, true, true},
                      ShapePair{Shape::Sphere, Shape::Box, true, true, true},
                      // Two solids make no trigger contact.
                      ShapePair{Shape::Box, Shape::Box, false, false, false}),
    PairName);

TEST_F(TriggerTest, CollidersThatNeverMovedMakeNoContactUntilOneMoves) {
  Zone();
  auto* inside = GameObject::Create("inside");
  inside->AddComponent<BoxCollider>();
  Listen(inside);
  // Placing it in the frame it was made in is not a move.
  inside->transform()->SetPosition({0, 0.2f, 0});
  Steps(5);
  EXPECT_EQ(Take(), Lines{});
  EXPECT_FALSE(inside->GetComponent<Collider>()->hasMoved());

  inside->transform()->SetPosition({0, 0.3f, 0});
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"zone enter inside@0", "inside enter zone@0"}));
  Steps(3);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(TriggerTest, SwitchedOffCollidersMakeNoContact) {
  enum Off { ColliderDisabled, ObjectInactive, ZoneDisabled };
  for (Off off : {ColliderDisabled, ObjectInactive, ZoneDisabled}) {
    SCOPED_TRACE(off);
    World w;
    g_step = 0;
    auto* zone = Zone();
    auto* mover = MoverObject();
    if (off == ColliderDisabled) mover->GetComponent<Collider>()->SetEnabled(false);
    if (off == ZoneDisabled) zone->GetComponent<Collider>()->SetEnabled(false);
    // An inactive object does not step, so carry it through the zone by hand.
    if (off == ObjectInactive) mover->SetActive(false);
    for (int i = 0; i < 20; ++i) {
      if (off == ObjectInactive) mover->transform()->SetPosition(mover->transform()->position() + Vector3(0, 0, 0.5f));
      w.RunFrame(0.02f);
    }
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(w.Service<PhysicsWorld>().contactCount(), 0u);
  }
}

TEST_F(TriggerTest, ContactEndsWhenAColliderInItIsSwitchedOffOrRemoved) {
  enum Off { ColliderDisabled, ObjectInactive, Removed };
  for (Off off : {ColliderDisabled, ObjectInactive, Removed}) {
    SCOPED_TRACE(off);
    World w;
    g_step = 0;
    auto* zone = Zone();
    auto* mover = MoverObject();
    // Slower, so it stays in the zone a while: in from step 16 (z = -1.3).
    mover->transform()->SetPosition({0, 0, -5.3f});
    mover->GetComponent<Mover>()->step = Vector3(0, 0, 0.25f);
    for (int i = 0; i < 17; ++i) w.RunFrame(0.02f);
    ASSERT_EQ(Take(), (Lines{"zone enter mover@16", "mover enter zone@16"}));

    Collider* c = mover->GetComponent<Collider>();
    if (off == ColliderDisabled) {
      c->SetEnabled(false);
      // The mover's other components are still on and hear it too.
      EXPECT_EQ(Take(), (Lines{"zone exit mover@17", "mover exit zone@17"}));
    } else if (off == ObjectInactive) {
      mover->SetActive(false);
      EXPECT_EQ(Take(), Lines{"zone exit mover@17"});
    } else {
      Object::Destroy(mover);
      EXPECT_EQ(Take(), Lines{});  // still there until the end of the frame
      w.RunFrame(0.02f);
      EXPECT_EQ(Take(), Lines{"zone exit mover@17"});  // a mover marked for removal no longer steps
    }
    w.RunFrame(0.02f);
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(w.Service<PhysicsWorld>().contactCount(), 0u);

    // Back on inside the zone: a fresh contact.
    if (off == ColliderDisabled) c->SetEnabled(true);
    if (off == ObjectInactive) mover->SetActive(true);
    if (off != Removed) {
      w.RunFrame(0.02f);
      Lines back = Take();
      ASSERT_EQ(back.size(), 2u);
      EXPECT_EQ(back[0].rfind("zone enter mover", 0), 0u);
    }
    (void)zone;
  }
}

// A walker that vanishes when it touches a door, as passengers do.
class VanishOnEnter : public Component {
 public:
  ZELV_COMPONENT(VanishOnEnter)
  void OnTriggerEnter(Collider&) override { gameObject()->SetActive(false); }
};

TEST_F(TriggerTest, ObjectThatSwitchesItselfOffOnEnterLeavesCleanly) {
  Zone();
  auto* mover = MoverObject();
  // Its own recorder comes first and still hears the enter; the zone hears the exit.
  mover->AddComponent<VanishOnEnter>();
  Steps(20);
  EXPECT_EQ(Take(), (Lines{"zone enter mover@8", "mover enter zone@8", "zone exit mover@8"}));
  EXPECT_EQ(world.Service<PhysicsWorld>().contactCount(), 0u);
}

class Thrower : public Component {
 public:
  ZELV_COMPONENT(Thrower)
  void OnTriggerEnter(Collider&) override { throw std::runtime_error("handler failed"); }
};

TEST_F(TriggerTest, EventsGoToEveryEnabledComponentOfTheObjectOnly) {
  auto* parent = GameObject::Create("parent");
  Listen(parent);
  auto* zone = Zone();
  zone->transform()->SetParent(parent->transform());
  zone->AddComponent<Thrower>();  // a failing handler stops no one
  auto* second = Listen(zone);
  second->label = "zone2";
  auto* off = Listen(zone);
  off->label = "zone-off";
  off->SetEnabled(false);
  MoverObject();
  Steps(9);
  EXPECT_EQ(Take(), (Lines{"zone enter mover@8", "zone2 enter mover@8", "mover enter zone@8"}));
  EXPECT_EQ(world.loopExceptions(), 1);
}

TEST_F(TriggerTest, CollidersOfOneObjectNeverTouchEachOther) {
  auto* g = MoverObject();
  auto* zone = g->AddComponent<SphereCollider>();
  zone->SetIsTrigger(true);
  Steps(5);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(TriggerTest, IgnoredLayerPairMakesNoContactAndSwitchingBackRestoresIt) {
  auto* zone = Zone();
  auto* mover = MoverObject();
  zone->layer = 6;
  mover->layer = 6;
  mover->GetComponent<Mover>()->step = Vector3(0, 0, 0.25f);
  Physics::IgnoreLayerCollision(6, 6);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(6, 6));
  Steps(20);  // well inside the zone by now
  EXPECT_EQ(Take(), Lines{});

  Physics::IgnoreLayerCollision(6, 6, false);
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"zone enter mover@21", "mover enter zone@21"}));
  // Switching it off during a contact ends the contact at the next step.
  Physics::IgnoreLayerCollision(6, 6, true);
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"zone exit mover@22", "mover exit zone@22"}));

  // Other layer pairs are not affected, in either order of the arguments.
  mover->layer = 7;
  Physics::IgnoreLayerCollision(7, 6);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(6, 7));
  Steps(1);
  EXPECT_EQ(Take(), Lines{});
  Physics::IgnoreLayerCollision(6, 7, false);
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"zone enter mover@24", "mover enter zone@24"}));
}

TEST_F(TriggerTest, ZoneMovedThroughItsParentFindsAStandingObject) {
  auto* standing = GameObject::Create("standing");
  standing->transform()->SetPosition({0, 0, 10});
  standing->AddComponent<BoxCollider>();
  Listen(standing);
  auto* car = GameObject::Create("car");
  car->transform()->SetPosition({0, 0, -5.25f});
  car->AddComponent<Mover>();
  auto* door = GameObject::Create("door", car->transform());
  door->transform()->SetLocalPosition({0, 0, 2});
  door->transform()->SetLocalScale({2, 2, 2});  // a unit box scaled to size 2
  auto* box = door->AddComponent<BoxCollider>();
  box->SetIsTrigger(true);
  Listen(door);
  // The door centre is at car z + 2; it meets the box at 10 while |z + 2 - 10| < 1.5.
  // Car z = -5.25 + 0.5 k, so from k = 24 (z = 6.75) to k = 29 (z = 9.25).
  Steps(35);
  EXPECT_EQ(Take(), (Lines{"standing enter door@24", "door enter standing@24", "standing exit door@30",
                           "door exit standing@30"}));
}

// Turns and drives its object a little each fixed step, as a car on a curve does.
class Turner : public Component {
 public:
  ZELV_COMPONENT(Turner)
  void FixedUpdate() override {
    ++g_step;
    transform()->SetPositionAndRotation(transform()->position() + transform()->forward() * 0.16f,
                                        transform()->rotation() * Quat::Euler({0, 0.013f, 0}));
  }
};

// A door zone whose inner face lies on the side of its own car touches the car: the
// contact begins once and holds while the car drives round a curve far from the
// origin, where rounding moves the two faces a hair apart and back from step to step;
// the zone moved out by a centimetre ends it.
TEST_F(TriggerTest, ZoneTouchingItsCarsSideStaysInContactWhileTheCarTurns) {
  auto* car = GameObject::Create("car");
  car->transform()->SetPositionAndRotation({380, 1.7f, 140}, Quat::Euler({0, 71, 0}));
  car->AddComponent<BoxCollider>()->SetSize({2.5f, 2.78f, 14});
  car->AddComponent<Turner>();
  Listen(car);
  auto* door = GameObject::Create("door", car->transform());
  door->transform()->SetLocalPosition({1.7f, -0.4f, -2.55f});
  auto* zone = door->AddComponent<BoxCollider>();
  zone->SetSize({0.9f, 2.4f, 1.5f});  // its inner face at x = 1.25, the car's side
  zone->SetIsTrigger(true);
  Listen(door);
  Steps(300);
  // Whichever early step rounding lets it begin in, it begins once and never ends.
  Lines calls = Take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].substr(0, calls[0].find('@')), "car enter door");
  EXPECT_EQ(calls[1].substr(0, calls[1].find('@')), "door enter car");
  door->transform()->SetLocalPosition({1.71f, -0.4f, -2.55f});
  Steps(1);
  EXPECT_EQ(Take(), (Lines{"car exit door@301", "door exit car@301"}));
}

// Keeps the contacts its object is in, as the calls tell them: other collider -> count.
class ContactBook : public Component {
 public:
  ZELV_COMPONENT(ContactBook)
  std::map<const Collider*, int> inside;
  void OnTriggerEnter(Collider& other) override { ++inside[&other]; }
  void OnTriggerExit(Collider& other) override {
    if (--inside[&other] == 0) inside.erase(&other);
  }
};

// How the colliders of the randomized test hang together and are moved.
struct Mix {
  const char* name;
  int riderEvery;     // every n-th collider hangs below another collider's object
  int riderOwnMoves;  // a change picked on a rider goes to it itself once in n, else to its top
};

void PrintTo(const Mix& mix, std::ostream* os) { *os << mix.name; }

class TriggerMixes : public TriggerTest, public ::testing::WithParamInterface<Mix> {};

// However colliders come and go, move a little or jump far, turn, grow, change between
// solid and trigger or are switched off and on, the contacts the calls report after
// each step are the pairs the rules give when every pair is tried in turn. With riders
// that mostly stay put on their top object, whole groups are carried as one.
TEST_P(TriggerMixes, ContactsAreWhatEveryPairTriedInTurnGivesWhileCollidersChange) {
  const Mix mix = GetParam();
  std::mt19937 rng(17);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto place = [&] { return Vector3(uniform(-10, 10), uniform(-1, 1), uniform(-10, 10)); };
  std::vector<Collider*> colliders;
  auto make = [&](int i) {
    Transform* parent = i % mix.riderEvery == mix.riderEvery - 1 && !colliders.empty()
                            ? colliders[static_cast<size_t>(pick(static_cast<int>(colliders.size())))]->transform()
                            : nullptr;
    GameObject* g = GameObject::Create("c" + std::to_string(i), parent);
    if (parent) {
      g->transform()->SetLocalPosition(Vector3(uniform(-1.5f, 1.5f), 0, uniform(-1.5f, 1.5f)));
    } else {
      g->transform()->SetPositionAndRotation(place(), Quat::Euler({0, uniform(0, 360), 0}));
    }
    Collider* c = AddShape(g, static_cast<Shape>(i % 3), uniform(0.2f, 1.5f));
    c->SetIsTrigger(pick(3) == 0);
    g->AddComponent<ContactBook>();
    return c;
  };
  int next = 0;
  for (; next < 90; ++next) colliders.push_back(make(next));

  size_t contacts = 0;
  std::set<std::pair<const Collider*, const Collider*>> before;
  for (int step = 0; step < 150; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    for (int k = 0; k < 12; ++k) {
      const size_t at = static_cast<size_t>(pick(static_cast<int>(colliders.size())));
      Collider* c = colliders[at];
      Transform* t = c->transform();
      const int change = pick(9);
      // Moves of a rider mostly go to the top of its hierarchy, which carries it.
      if (change <= 5 && t->parent() && pick(mix.riderOwnMoves) != 0) t = t->root();
      switch (change) {
        case 0:
        case 1:
        case 2: t->SetPosition(t->position() + Vector3(uniform(-0.2f, 0.2f), 0, uniform(-0.2f, 0.2f))); break;
        case 3: t->Rotate(Vector3(0, uniform(-20, 20), 0)); break;
        case 4: t->SetPosition(place()); break;
        case 5: t->SetLocalScale(Vector3(uniform(0.5f, 2))); break;
        case 6: c->SetEnabled(!c->enabled()); break;
        case 7: c->SetIsTrigger(!c->isTrigger()); break;
        default: {
          // Gone, and another in its place (its children go with it).
          GameObject* g = c->gameObject();
          std::vector<Collider*> going = g->GetComponentsInChildren<Collider>(true);
          Object::DestroyImmediate(g);
          std::erase_if(colliders, [&](Collider* x) { return std::find(going.begin(), going.end(), x) != going.end(); });
          for (Collider* x : colliders) {
            for (Collider* y : going) x->GetComponent<ContactBook>()->inside.erase(y);
          }
          std::erase_if(before, [&](const auto& pair) {
            return std::find(going.begin(), going.end(), pair.first) != going.end() ||
                   std::find(going.begin(), going.end(), pair.second) != going.end();
          });
          // Others in their place, as many as there were.
          while (colliders.size() < 90) colliders.push_back(make(next++));
        }
      }
    }
    world.RunFrame(0.02f);

    std::set<std::pair<const Collider*, const Collider*>> expected, reported;
    for (const Collider* a : colliders) {
      for (const Collider* b : colliders) {
        if (a == b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
        if (!a->isTrigger() && !b->isTrigger()) continue;
        if (!a->hasMoved() && !b->hasMoved()) continue;
        // A contact that was there holds while the two stay within a millimetre.
        const bool held = before.count({a, b}) || before.count({b, a});
        const float slack = held ? 1e-3f : 0.0f;
        Bounds box = a->bounds();
        box.extents += Vector3(slack);
        ColliderShape shape = a->worldShape();
        shape.halfExtents += Vector3(slack);
        shape.radius += slack;
        if (!box.Intersects(b->bounds()) || !shape.Overlaps(b->worldShape())) continue;
        expected.insert({a, b});
      }
      for (const auto& [other, count] : a->GetComponent<ContactBook>()->inside) {
        EXPECT_EQ(count, 1);
        reported.insert({a, other});
      }
    }
    ASSERT_EQ(reported, expected);
    contacts += expected.size();
    before = reported;
  }
  // Dense enough that contacts come and go all the time.
  EXPECT_GT(contacts, 1500u);
}

INSTANTIATE_TEST_SUITE_P(Mixes, TriggerMixes,
                         ::testing::Values(Mix{"SomeRiders", 5, 1}, Mix{"RidersCarried", 2, 12}),
                         [](const ::testing::TestParamInfo<Mix>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelv
