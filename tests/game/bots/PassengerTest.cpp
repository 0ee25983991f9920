// Walkers: walking to a door, standing while blocked, the face-to-face rule, and
// boarding through door zones.
#include <gtest/gtest.h>

#include "game/vehicle/Pricep.h"
#include "tests/game/bots/StopWorld.h"

namespace zelv {
namespace {

using testing::Car;

class PassengerTest : public testing::StopWorldTest {
 protected:
  Transform* Point(const std::string& name, Vector3 at) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(at);
    return g->transform();
  }
};

// A walker sent to a point behind a waiting walker stands ("Idle") until the one in
// front goes away, then walks on ("Walk"), turning towards its goal.
TEST_F(PassengerTest, AWalkerBlockedByAnotherStandsAndResumes) {
  Passenger* walker = testing::MakeWalker("Walker", {0, 0, 0}, nullptr);
  walker->transform()->SetRotation(Quat::Euler({0, 0, 0}));  // facing +Z, the way to go
  // In the way, facing sideways: it does not see the walker behind it.
  Passenger* blocker = testing::MakeWalker("Blocker", {0, 0, 1.2f}, nullptr);
  blocker->transform()->SetRotation(Quat::Euler({0, 90, 0}));
  Frame();  // a walker forgets any target before its first step
  walker->target = Point("Goal", {0, 0, 10});
  RunSeconds(2);
  EXPECT_TRUE(walker->isStopped);
  EXPECT_EQ(walker->whoISee.get(), blocker->gameObject());
  EXPECT_TRUE(walker->anim->GetBool("Idle"));
  EXPECT_FALSE(walker->anim->GetBool("Walk"));
  const float blockedAt = walker->transform()->position().z;
  EXPECT_LT(blockedAt, 1.2f - 0.25f);
  EXPECT_TRUE(blocker->gameObject()->activeSelf());

  blocker->transform()->SetPosition({5, 0, 1.2f});  // steps aside
  RunSeconds(1);
  EXPECT_FALSE(walker->isStopped);
  EXPECT_EQ(walker->whoISee.get(), nullptr);
  EXPECT_TRUE(walker->anim->GetBool("Walk"));
  EXPECT_FALSE(walker->anim->GetBool("Idle"));
  EXPECT_NEAR(walker->transform()->position().z, blockedAt + 1.0f, 0.05f);
}

// A waiting walker looks from wherever it was put: stood in front of another, turned
// towards one, or carried there with its platform, it sees that one from the next step
// (and stops seeing it once the other goes).
TEST_F(PassengerTest, AWaitingWalkerSeesWhatItIsPutTurnedOrCarriedTowards) {
  enum class Change { StoodInFront, Turned, Carried };
  for (const Change change : {Change::StoodInFront, Change::Turned, Change::Carried}) {
    SCOPED_TRACE(static_cast<int>(change));
    GameObject* platform = GameObject::Create("Platform");
    // Facing +Z with nothing ahead; the other stands 0.7 m to the side, facing away.
    Passenger* waiting = testing::MakeWalker("Waiting", {0, 0, 0}, platform->transform());
    waiting->transform()->SetRotation(Quat::Euler({0, 0, 0}));
    Passenger* other = testing::MakeWalker("Other", {0.7f, 0, 0}, nullptr);
    other->transform()->SetRotation(Quat::Euler({0, 90, 0}));
    RunSeconds(0.2f);
    ASSERT_FALSE(waiting->isStopped);
    switch (change) {
      case Change::StoodInFront: waiting->transform()->SetPosition({0.7f, 0, -0.6f}); break;
      case Change::Turned: waiting->transform()->SetRotation(Quat::Euler({0, 90, 0})); break;
      case Change::Carried: platform->transform()->SetPosition({0.7f, 0, -0.6f}); break;
    }
    RunSeconds(0.1f);
    EXPECT_TRUE(waiting->isStopped);
    EXPECT_EQ(waiting->whoISee.get(), other->gameObject());
    other->transform()->SetPosition({5, 0, 5});
    RunSeconds(0.1f);
    EXPECT_FALSE(waiting->isStopped);
    EXPECT_TRUE(other->gameObject()->activeSelf());
    Object::DestroyImmediate(platform);
    Object::DestroyImmediate(other->gameObject());
  }
}

// Two walkers facing each other within reach: the second to look vanishes, with the
// log message, and is not counted.
TEST_F(PassengerTest, TwoWalkersFacingEachOtherResolveByOneVanishing) {
  Passenger* a = testing::MakeWalker("Anna", {0, 0, 0}, nullptr);
  a->transform()->SetRotation(Quat::Euler({0, 0, 0}));
  Passenger* b = testing::MakeWalker("Boris", {0, 0, 0.7f}, nullptr);
  b->transform()->SetRotation(Quat::Euler({0, 180, 0}));
  RunSeconds(0.2f);
  EXPECT_NE(a->gameObject()->activeSelf(), b->gameObject()->activeSelf());
  const std::string gone = a->gameObject()->activeSelf() ? "Boris" : "Anna";
  bool logged = false;
  for (const std::string& m : log.Of(LogType::Log)) logged |= m == gone + Passenger::kBlockedMessage;
  EXPECT_TRUE(logged);
  EXPECT_EQ(StatisticSystem::GetInt("Passengers", 0), 0);
}

// Three walkers round a point, each facing the next within reach: none could ever walk
// on, so one steps out of the ring (with the log message) and the other two are free.
TEST_F(PassengerTest, ThreeWalkersInARingResolveByOneVanishing) {
  const char* names[] = {"Anna", "Boris", "Vera"};
  Vector3 at[3];
  for (int i = 0; i < 3; ++i) {
    const float a = glm::radians(120.0f * static_cast<float>(i));
    at[i] = Vector3(std::sin(a), 0, std::cos(a)) * 0.4f;
  }
  Passenger* w[3];
  for (int i = 0; i < 3; ++i) {
    w[i] = testing::MakeWalker(names[i], at[i], nullptr);
    w[i]->transform()->SetRotation(Quat::LookRotation(at[(i + 1) % 3] - at[i], Vec3::up));
  }
  RunSeconds(0.2f);
  int active = 0, messages = 0;
  for (Passenger* p : w) active += p->gameObject()->activeSelf();
  for (const std::string& m : log.Of(LogType::Log)) messages += m.find(Passenger::kBlockedMessage) != std::string::npos;
  EXPECT_EQ(active, 2);
  EXPECT_EQ(messages, 1);
}

// Where a walker that touches a door zone counts itself: the player's train counts (its
// trailing cars too), a bot's does not, a trailer section counts for its motor car, a
// walker touching two zones at once counts once, and a walker nobody sent does not
// board a passing car.
TEST_F(PassengerTest, BoardingCountsOnlyThePlayersVehicleOnce) {
  struct Case {
    const char* what;
    bool player, ai;
    bool sectionDoor;  // the door zone sits under a trailer section, not the body
    bool twoZones;     // the walker overlaps two door zones at the same moment
    bool sent;         // the walker has a target
    bool trailing;     // the door is on a car coupled behind the one with these flags
    int counted;
    bool vanished;
  };
  const Case cases[] = {
      {"player's car", true, false, false, false, true, false, 1, true},
      {"bot car", false, true, false, false, true, false, 0, true},
      {"player's car, bot driving", true, true, false, false, true, false, 0, true},
      {"trailer section", true, false, true, false, true, false, 1, true},
      {"two zones at once", true, false, false, true, true, false, 1, true},
      {"not sent", true, false, false, false, false, false, 0, false},
      {"second car of the player's train", true, false, false, false, true, true, 1, true},
      {"second car of a bot's train", false, true, false, false, true, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StatisticSystem::DeleteAll();
    World caseWorld;
    track = testing::StraightSegment("Track", 101, 2);
    Car car = MakeCar("T3SU", 0, c.trailing ? false : c.player, c.trailing ? false : c.ai);
    Car lead;
    if (c.trailing) {
      lead = MakeCar("Lead", 20, c.player, c.ai);
      testing::Couple(lead, car);
      lead.Start();
    }
    auto addZone = [](const std::string& name, Transform* parent, Vector3 at) {
      GameObject* zone = GameObject::Create(name, parent);
      zone->tag = "Door";
      zone->transform()->SetPosition(at);
      auto* trigger = zone->AddComponent<BoxCollider>();
      trigger->SetIsTrigger(true);
      trigger->SetSize({0.9f, 2.4f, 1.5f});
    };
    // The body's door zones span x 1.25..2.15 beside z 0.25..1.75, 4.25..5.75, 8.25..9.75.
    if (c.sectionDoor) {
      for (Transform* child : car.tram->transform()->children()) {
        if (child->gameObject()->name.rfind("DoorZone", 0) == 0) child->gameObject()->SetActive(false);
      }
      GameObject* section = GameObject::Create("Section", car.prefab->transform());
      section->AddComponent<Pricep>()->tram = car.tram;
      addZone("SectionDoorZone", section->transform(), {1.7f, 1.3f, 5});
    }
    // Its near face lines up with the body zone's, so the walker meets both in one step.
    if (c.twoZones) addZone("ExtraZone", car.tram->transform(), {1.7f, 1.3f, 5.3f});
    car.Start();
    caseWorld.RunFrames(3, 0.02f);

    Passenger* walker = testing::MakeWalker("Walker", {3.2f, 0, 5}, nullptr, 1);
    caseWorld.RunFrame(0.02f);
    if (c.sent) walker->target = Point("Door", {2.15f, 0, 5});
    for (int i = 0; i < 100; ++i) {
      // One nobody sent is carried into the zone, as a car passing close would sweep it.
      if (!c.sent && walker->transform()->position().x > 2.0f) {
        walker->transform()->SetPosition(walker->transform()->position() - Vector3(0.02f, 0, 0));
      }
      caseWorld.RunFrame(0.02f);
    }
    EXPECT_EQ(!walker->gameObject()->activeSelf(), c.vanished);
    EXPECT_EQ(StatisticSystem::GetInt("Passengers", 0), c.counted);
  }
}

TEST_F(PassengerTest, AWalkerSentToOneCarPassesTheDoorsOfAnotherOnItsWay) {
  // A car queued behind the one served, its door zones in line along the platform.
  Car behind = MakeCar("Behind", 0, false, false);
  Car served = MakeCar("Served", 20, true, false);
  behind.Start();
  served.Start();
  world.RunFrames(3, 0.02f);
  Passenger* walker = testing::MakeWalker("Walker", {1.7f, 0, 2}, nullptr, 2);
  world.RunFrame(0.02f);
  walker->target = served.tram->doors[1];  // beside z 25
  bool passedBehind = false;
  for (int i = 0; i < 50 * 15 && walker->gameObject()->activeSelf(); ++i) {
    world.RunFrame(0.02f);
    passedBehind |= walker->transform()->position().z > 11;
  }
  EXPECT_TRUE(passedBehind) << "it walked on past the other car's doors";
  EXPECT_FALSE(walker->gameObject()->activeSelf()) << "and boarded the car it was sent to";
  EXPECT_EQ(StatisticSystem::GetInt("Passengers", 0), 1);
}

}  // namespace
}  // namespace zelv
