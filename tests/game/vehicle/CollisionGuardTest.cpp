#include "game/vehicle/CollisionGuard.h"

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/ui/CollisionNotice.h"
#include "tests/game/bots/BotWorld.h"
#include "tests/support/LogCapture.h"

namespace zelv {
namespace {

using testing::BuildBotCar;
using testing::Car;

bool BodiesOverlap(Car& a, Car& b) {
  return a.tram->GetComponent<BoxCollider>()->worldShape().Overlaps(b.tram->GetComponent<BoxCollider>()->worldShape());
}

// The player's two-car consist at full power on a straight, and a bot car standing
// ahead of it behind an obstacle.
class CollisionGuardTest : public ::testing::Test {
 protected:
  CollisionGuardTest() {
    line = testing::StraightSegment("Line", 101, 5);
    ui = testing::MakeDrivingUI();
    ui.controller->SetHandleRotation(90, true);
    ui.reversor->SetValue(1);
    GameObject* noticeObject = GameObject::Create("Notice");
    notice = noticeObject->AddComponent<CollisionNotice>();
    notice->panel = GameObject::Create("Panel", noticeObject->transform());
    notice->label = notice->panel->AddComponent<Text>();
    lead = BuildBotCar("Lead", line, 20, false);
    second = BuildBotCar("Second", line, 4, false);
    testing::Couple(lead, second);
    lead.tram->playerHere = true;
    standing = BuildBotCar("Standing", line, 120);
    obstacle = testing::Blocker("Obstacle", {0, 1.5f, 120 + testing::kBodyFront + 2});
    for (Car* c : {&lead, &second, &standing}) c->Start();
  }
  World world;
  WaypointContainer* line = nullptr;
  testing::DrivingUI ui;
  CollisionNotice* notice = nullptr;
  Car lead, second, standing;
  GameObject* obstacle = nullptr;
  testing::LogCapture log;
};

TEST_F(CollisionGuardTest, ThePlayersCarStopsAtAStandingCarWithoutOverlapAndDrivesOnOnceItLeaves) {
  bool overlapped = false, shown = false;
  int touchingFrames = 0;
  for (int i = 0; i < 30 * 50; ++i) {
    world.RunFrame(0.02f);
    overlapped = overlapped || BodiesOverlap(lead, standing);
    if (lead.tram->collisionGuard.touching()) ++touchingFrames;
    if (touchingFrames == 1) shown = notice->panel->activeSelf() && !notice->label->text().empty();
  }
  EXPECT_FALSE(overlapped) << "no body ever runs into another";
  ASSERT_GT(touchingFrames, 0) << "the player's car reached the standing car";
  EXPECT_EQ(lead.tram->collisionGuard.touching(), standing.tram);
  EXPECT_EQ(lead.tram->speed, 0.0f);
  EXPECT_EQ(second.tram->speed, 0.0f);
  EXPECT_EQ(standing.tram->speed, 0.0f);
  EXPECT_FALSE(BodiesOverlap(lead, second)) << "its own consist is no obstacle";
  // One log line naming both cars, and the message on screen.
  int lines = 0;
  for (const std::string& m : log.Of(LogType::Log)) {
    if (m.find("Столкновение") != std::string::npos) {
      ++lines;
      EXPECT_NE(m.find("Lead"), std::string::npos) << m;
      EXPECT_NE(m.find("Standing"), std::string::npos) << m;
    }
  }
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(shown) << "the message shows at the contact";
  // The way clears: the bot drives off by its own rules, and so can the player.
  obstacle->SetActive(false);
  world.RunSeconds(8, 0.02f);
  EXPECT_GT(standing.tram->speed, 0.0f);
  EXPECT_GT(lead.tram->speed, 0.0f);
  EXPECT_EQ(lead.tram->collisionGuard.touching(), nullptr);
  EXPECT_FALSE(BodiesOverlap(lead, standing));
  EXPECT_FALSE(notice->panel->activeSelf()) << "the message is short";
}

// The guard keeps its consist's bodies between steps: a body removed on the way (here
// the trailing car's) is dropped, not read, and the lead still stops short.
TEST_F(CollisionGuardTest, ABodyRemovedOnTheWayIsLeftOutAndTheLeadStillStopsShort) {
  world.RunSeconds(2, 0.02f);
  ASSERT_GT(lead.tram->speed, 0.0f);
  Object::DestroyImmediate(second.tram->GetComponent<BoxCollider>());
  bool overlapped = false;
  for (int i = 0; i < 30 * 50; ++i) {
    world.RunFrame(0.02f);
    overlapped = overlapped || BodiesOverlap(lead, standing);
  }
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(lead.tram->collisionGuard.touching(), standing.tram);
  EXPECT_EQ(lead.tram->speed, 0.0f);
}

TEST_F(CollisionGuardTest, ABotWhoseSensorsMissThePlayersStandingCarStopsShortOfItToo) {
  // The player stands (handle at zero); a bot behind whose sensors were cut short.
  ui.controller->SetHandleRotation(0, true);
  Object::Destroy(standing.prefab);
  WaypointContainer* behind = testing::StraightSegment("Behind", 41, 5, {0, 0, -60});
  Car chaser = BuildBotCar("Chaser", behind, 0, true);
  chaser.tram->botControl.sensorLength = 0.01f;
  chaser.Start();
  bool overlapped = false;
  for (int i = 0; i < 40 * 50; ++i) {
    world.RunFrame(0.02f);
    overlapped = overlapped || BodiesOverlap(chaser, second);
  }
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(chaser.tram->speed, 0.0f);
  const float gap = (second.tram->transform()->position().z + testing::kBodyRear) -
                    (chaser.tram->transform()->position().z + testing::kBodyFront);
  EXPECT_GT(gap, 0.0f);
  EXPECT_LT(gap, 0.5f) << "it waits right behind";
  EXPECT_EQ(lead.tram->speed, 0.0f) << "the player's car stays where it is";
}

}  // namespace
}  // namespace zelv
