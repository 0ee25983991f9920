#include <gtest/gtest.h>

#include "game/storage/FilePrefs.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

using testing::MakeBogie;
using testing::StraightSegment;

class BogieTest : public ::testing::Test {
 protected:
  void TearDown() override { FilePrefs::DeleteKey("SmoothMove"); }
  void Step(int n = 1) { world.RunFrames(n, 0.02f); }
  Transform* AddWheel(Bogie* b) {
    Transform* w = GameObject::Create("Wheel", b->transform())->transform();
    b->Wheels.emplace_back(w);
    return w;
  }
  World world;
};

TEST_F(BogieTest, WithoutPointsNeitherMovesNorSpins) {
  WaypointContainer* empty = GameObject::Create("Empty")->AddComponent<WaypointContainer>();
  for (WaypointContainer* segment : {static_cast<WaypointContainer*>(nullptr), empty}) {
    Bogie* b = MakeBogie("B", {1, 0, 2}, segment, 0);
    b->speed = 5;
    Transform* wheel = AddWheel(b);
    Step(3);
    EXPECT_EQ(b->transform()->position(), Vector3(1, 0, 2)) << (segment ? "empty" : "none");
    EXPECT_EQ(wheel->localRotation(), Quat::identity());
  }
}

TEST_F(BogieTest, StandsAtZeroOrNegativeSpeedWhileWheelsFollowTheSpeed) {
  WaypointContainer* segment = StraightSegment("S", 4, 5);
  struct Case {
    float speed;
    float wheelDegreesPerStep;  // dt * speed * 100 about +Y
  } cases[] = {{0, 0}, {-1, -2}};
  for (const Case& c : cases) {
    Bogie* b = MakeBogie("B", {0, 0, 2}, segment, 1);
    b->speed = c.speed;
    Transform* wheel = AddWheel(b);
    Step();
    EXPECT_EQ(b->transform()->position(), Vector3(0, 0, 2)) << c.speed;
    EXPECT_NEAR(Quat::EulerAngles(wheel->localRotation()).y, NormalizeAngle360(c.wheelDegreesPerStep), 1e-3)
        << c.speed;
  }
}

TEST_F(BogieTest, OneStepOfAQuarterMetreTargetArrivesAtAHundredAndFiftyMillimetres) {
  WaypointContainer* segment = StraightSegment("S", 3, 5);
  Bogie* b = MakeBogie("B", {0, 0, 4.75f}, segment, 1);
  b->speed = 5;
  Step();
  EXPECT_NEAR(Vec3::Distance(b->transform()->position(), {0, 0, 5}), 0.15f, 1e-5);
  EXPECT_EQ(b->currentWaypointIndex, 2);
}

TEST_F(BogieTest, ArrivesBelowTwentyCentimetresOnly) {
  // A power-of-two step and speed make the remaining distance exact, so the boundary
  // itself is tested rather than a rounding of it.
  Time::SetFixedDeltaTime(1.0f / 64);
  const float move = 0.0625f / 64;  // speed 1/16 m/s for one step
  struct Case {
    float remaining;
    int expectedIndex;
  } cases[] = {{0.19f, 2}, {0.2f, 1}};
  for (const Case& c : cases) {
    GameObject* p0 = GameObject::Create("p0");
    GameObject* p1 = GameObject::Create("p1");
    GameObject* p2 = GameObject::Create("p2");
    p1->transform()->SetPosition({0, 0, c.remaining + move});
    p2->transform()->SetPosition({0, 0, 5});
    auto* segment = GameObject::Create("S")->AddComponent<WaypointContainer>();
    for (GameObject* p : {p0, p1, p2}) segment->waypoints.emplace_back(p->AddComponent<Waypoint>());
    Bogie* b = MakeBogie("B", {0, 0, 0}, segment, 1);
    b->speed = 0.0625f;
    world.RunFrame(1.0f / 64);
    ASSERT_FLOAT_EQ(Vec3::Distance(b->transform()->position(), p1->transform()->position()), c.remaining);
    EXPECT_EQ(b->currentWaypointIndex, c.expectedIndex) << c.remaining;
    Object::Destroy(b->gameObject());
  }
}

TEST_F(BogieTest, AtTheEndOfASegmentTakesThePendingOneAtPointOneOrRunsItAgain) {
  WaypointContainer* first = StraightSegment("First", 3, 5);
  WaypointContainer* next = StraightSegment("Next", 3, 5, {0, 0, 10});
  for (bool pending : {true, false}) {
    Bogie* b = MakeBogie("B", {0, 0, 9.9f}, first, 2);
    b->speed = 5;
    if (pending) b->nextContainer = next;
    Step();
    if (pending) {
      EXPECT_EQ(b->waypointContainer, next);
      EXPECT_EQ(b->currentWaypointIndex, 1);
      EXPECT_EQ(b->nextContainer, nullptr);
      ASSERT_EQ(b->prevContainers.size(), 1u);
      EXPECT_EQ(b->prevContainers[0], first);
      EXPECT_EQ(b->currentPrevContainer, 1);
    } else {
      // An open segment: the rails end at its last point.
      EXPECT_EQ(b->waypointContainer, first);
      EXPECT_EQ(b->currentWaypointIndex, 2);
      EXPECT_TRUE(b->railsEndAhead);
      EXPECT_TRUE(b->prevContainers.empty());
    }
    Object::Destroy(b->gameObject());
  }
}

TEST_F(BogieTest, WithNothingPendingAClosedSegmentRunsAgainAndAnOpenOneEndsTheRails) {
  // A square whose last point is one step from its first is closed; a straight of the
  // same points but one is open, its last point far from its first.
  auto square = [](const std::string& name, int points) {
    const Vector3 corners[] = {{0, 0, 0}, {0, 0, 5}, {5, 0, 5}, {5, 0, 0}};
    auto* s = GameObject::Create(name)->AddComponent<WaypointContainer>();
    for (int i = 0; i < points; ++i) {
      GameObject* p = GameObject::Create(name + std::to_string(i), s->transform());
      p->transform()->SetPosition(corners[i]);
      s->waypoints.emplace_back(p->AddComponent<Waypoint>());
    }
    return s;
  };
  struct Case {
    const char* name;
    int points;
    bool smoothChange;  // the end reached by a change of "SmoothMove" instead of arriving
    int index;
    bool railsEndAhead;
  } cases[] = {{"closed", 4, false, 0, false}, {"open", 3, false, 2, true},
               {"closed", 4, true, 0, false},  {"open", 3, true, 2, true}};
  for (const Case& c : cases) {
    FilePrefs::DeleteKey("SmoothMove");
    WaypointContainer* s = square(c.name, c.points);
    const Vector3 last = s->waypoints.back()->transform()->position();
    Bogie* b = MakeBogie("B", last + Vector3(0, 0, c.smoothChange ? 1.0f : 0.1f), s, c.points - 1);
    b->transform()->LookAt(last, Vec3::up);
    b->speed = c.smoothChange ? 0.0f : 5.0f;
    Step();
    if (c.smoothChange) {
      FilePrefs::SetInt("SmoothMove", 1);
      Step();
      b->speed = 5;
    }
    Step(20);
    const std::string what = std::string(c.name) + (c.smoothChange ? " after a mode change" : "");
    EXPECT_EQ(b->railsEndAhead, c.railsEndAhead) << what;
    if (c.railsEndAhead) {
      EXPECT_EQ(b->currentWaypointIndex, c.index) << what;
      EXPECT_LT(Vec3::Distance(b->transform()->position(), last), 0.2f) << what << ": it stays at the end";
    } else {
      EXPECT_LE(b->currentWaypointIndex, 1) << what << ": round again from point 0";
    }
    Object::Destroy(b->gameObject());
  }
}

TEST_F(BogieTest, RailsEndHoldsWhileNoSegmentIsBehindAndPointZeroIsTheTarget) {
  // A closed triangle: its last point is no farther from its first than a step.
  WaypointContainer* first = StraightSegment("First", 3, 5);
  first->waypoints[2]->transform()->SetPosition({3, 0, 4});
  WaypointContainer* next = StraightSegment("Next", 3, 5, {0, 0, 10});
  // Placed at index 0: at the start of the rails, and a backward speed does not move it.
  Bogie* b = MakeBogie("B", {0, 0, 1}, first, 0);
  b->speed = -3;
  Step();
  EXPECT_TRUE(b->railsEnd);
  EXPECT_EQ(b->transform()->position(), Vector3(0, 0, 1));
  // Driving on clears it; completing a lap of the first segment sets it again.
  b->speed = 5;
  b->transform()->SetPosition({0, 0, 0});
  Step(2);
  EXPECT_FALSE(b->railsEnd);
  EXPECT_EQ(b->currentWaypointIndex, 1);
  b->transform()->SetPosition({3, 0, 4.05f});
  b->currentWaypointIndex = 2;
  Step(2);
  EXPECT_EQ(b->currentWaypointIndex, 0);
  EXPECT_TRUE(b->railsEnd);
  // Once a segment lies behind, index 0 is no longer the start of the rails.
  b->transform()->SetPosition({3, 0, 4.05f});
  b->currentWaypointIndex = 2;
  b->nextContainer = next;
  Step(2);
  b->currentWaypointIndex = 0;
  Step();
  EXPECT_FALSE(b->railsEnd);
}

TEST_F(BogieTest, SmoothModeRunsAlongItsHeadingTheDefaultModeStraightAtThePoint) {
  WaypointContainer* segment = StraightSegment("S", 3, 5);
  struct Case {
    int setting;
    Vector3 expected;
  } cases[] = {{0, {0, 0, 0.1f}}, {1, {0.1f, 0, 0}}};
  for (const Case& c : cases) {
    FilePrefs::SetInt("SmoothMove", c.setting);
    Bogie* b = MakeBogie("B", {0, 0, 0}, segment, 1);
    b->transform()->SetRotation(Quat::Euler(0, 90, 0));  // facing +X, away from the point
    b->speed = 5;
    Step();
    EXPECT_EQ(b->smooth, c.setting == 1);
    const Vector3 p = b->transform()->position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-5) << c.setting;
    EXPECT_NEAR(p.z, c.expected.z, 1e-5) << c.setting;
    // It turns towards the point either way.
    EXPECT_LT(Quat::EulerAngles(b->transform()->rotation()).y, 90.0f);
    Object::Destroy(b->gameObject());
    world.RunFrame(0.02f);
  }
}

TEST_F(BogieTest, ChangingSmoothMoveSkipsOneTargetPoint) {
  WaypointContainer* first = StraightSegment("First", 3, 5);
  WaypointContainer* next = StraightSegment("Next", 3, 5, {0, 0, 10});
  Bogie* middle = MakeBogie("Middle", {0, 0, 1}, first, 1);
  Bogie* last = MakeBogie("Last", {0, 0, 6}, first, 2);
  last->nextContainer = next;
  for (Bogie* b : {middle, last}) b->speed = 0;
  Step();
  FilePrefs::SetInt("SmoothMove", 1);
  Step();
  EXPECT_EQ(middle->currentWaypointIndex, 2);
  // Skipping the last point runs off the segment: the pending one is taken at point 1.
  EXPECT_EQ(last->waypointContainer, next);
  EXPECT_EQ(last->currentWaypointIndex, 1);
  Step(3);
  EXPECT_EQ(middle->currentWaypointIndex, 2) << "one skip per change";
  EXPECT_TRUE(middle->smooth);
}

TEST_F(BogieTest, DriftFromTheMountPointIsCorrectedFromFiveCentimetres) {
  struct Case {
    float drift;
    bool corrected;
  } cases[] = {{0.04f, false}, {0.05f, true}};
  for (const Case& c : cases) {
    GameObject* mount = GameObject::Create("Mount");
    mount->transform()->SetPosition({3, 0, 0});
    GameObject* g = GameObject::Create("B");
    g->SetActive(false);
    auto* b = g->AddComponent<Bogie>();
    b->pivot = mount->transform();
    g->transform()->SetPosition({3, 0, c.drift});
    g->SetActive(true);
    world.RunSeconds(0.98f, 0.02f);
    EXPECT_FLOAT_EQ(g->transform()->position().z, c.drift) << "before the one-second check";
    world.RunSeconds(0.04f, 0.02f);
    EXPECT_FLOAT_EQ(g->transform()->position().z, c.corrected ? 0.0f : c.drift) << c.drift;
  }
}

// The track may change under a running bogie: a point moved (or its segment), a point
// removed, a point added at the end; and a wheel set may be removed. The bogie runs
// towards the track as it is now, whatever it read before.
TEST_F(BogieTest, RunsTheTrackAsItIsNowWhenPointsMoveGoOrAreAdded) {
  enum class Edit { MovePoint, MoveSegment, RemovePoint, AddPoint };
  struct Case {
    Edit edit;
    Vector3 expected;  // where the bogie stands after running 4 s at 5 m/s from (0, 0, 1)
  } cases[] = {
      {Edit::MovePoint, {2, 0, 10}},      // point 2 (0, 0, 10) moved to (2, 0, 10): reached it
      {Edit::MoveSegment, {3, 0, 10}},    // the whole segment 3 m to +X: at its point 2
      {Edit::RemovePoint, {0, 0, 15}},    // point 2 gone: counts as passed, on to point 3
      {Edit::AddPoint, {0, 0, 21}},       // an open segment of 0..15 grown by (0, 0, 21)
  };
  for (const Case& c : cases) {
    const bool grows = c.edit == Edit::AddPoint;
    WaypointContainer* segment = StraightSegment("S", grows ? 4 : 3, 5);
    Bogie* b = MakeBogie("B", {0, 0, 1}, segment, 1);
    b->speed = 5;
    Transform* kept = AddWheel(b);
    Transform* lost = AddWheel(b);
    Step(5);
    switch (c.edit) {
      case Edit::MovePoint: segment->waypoints[2]->transform()->SetPosition({2, 0, 10}); break;
      case Edit::MoveSegment: segment->transform()->SetPosition({3, 0, 0}); break;
      case Edit::RemovePoint: {
        Object::DestroyImmediate(segment->waypoints[2]->gameObject());
        GameObject* p3 = GameObject::Create("p3", segment->transform());
        p3->transform()->SetPosition({0, 0, 15});
        segment->waypoints.emplace_back(p3->AddComponent<Waypoint>());
        break;
      }
      case Edit::AddPoint: break;
    }
    Object::DestroyImmediate(lost->gameObject());
    if (grows) Step(200);  // the rails end at (0, 0, 15) first
    if (grows) {
      EXPECT_TRUE(b->StandsAtRailsEnd());
      GameObject* p = GameObject::Create("p4", segment->transform());
      p->transform()->SetPosition({0, 0, 21});
      segment->waypoints.emplace_back(p->AddComponent<Waypoint>());
    }
    Step(200);
    EXPECT_LT(Vec3::Distance(b->transform()->position(), c.expected), 0.25f)
        << static_cast<int>(c.edit) << " at " << b->transform()->position().x << " "
        << b->transform()->position().z;
    EXPECT_NE(kept->localRotation(), Quat::identity()) << "the wheel set left still turns";
    Object::DestroyImmediate(segment->gameObject());
    Object::DestroyImmediate(b->gameObject());
  }
}

}  // namespace
}  // namespace zelv
