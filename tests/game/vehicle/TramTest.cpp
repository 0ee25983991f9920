#include <gtest/gtest.h>

#include "game/storage/FilePrefs.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

using testing::BuildCar;
using testing::Car;
using testing::CarPlan;
using testing::Couple;
using testing::Press;

class TramTest : public ::testing::Test {
 protected:
  TramTest() { line = testing::StraightSegment("Line", 41, 5); }
  void TearDown() override { FilePrefs::DeleteKey("AutoBotSwitch"); }
  void Step(int n = 1) { world.RunFrames(n, 0.02f); }

  // A car whose rear bogie stands at `rearZ` on the line, 10 m long.
  Car MakeCar(const std::string& name, float rearZ, int cameras = 2) {
    CarPlan plan;
    plan.name = name;
    plan.route = line;
    plan.rearPosition = {0, 0, rearZ};
    plan.frontPosition = {0, 0, rearZ + 10};
    plan.rearIndex = static_cast<int>(rearZ / 5) + 1;
    plan.frontIndex = static_cast<int>(rearZ / 5) + 3;
    plan.cameraCount = cameras;
    return BuildCar(plan);
  }
  // Three coupled cars, leading car first in the result. The last car is created
  // first, so the root steps run from the back of the consist to the front: the
  // slowest order for anything handed backwards.
  std::vector<Car> MakeConsist(float lastRearZ = 0) {
    Car last = MakeCar("C", lastRearZ);
    Car middle = MakeCar("B", lastRearZ + 15);
    Car lead = MakeCar("A", lastRearZ + 30);
    Couple(lead, middle);
    Couple(middle, last);
    std::vector<Car> cars{lead, middle, last};
    for (Car& c : cars) c.Start();
    return cars;
  }
  std::vector<bool> Enabled(const Car& car) {
    std::vector<bool> out;
    for (Camera* c : car.cameras) out.push_back(c->enabled());
    return out;
  }

  World world;
  WaypointContainer* line = nullptr;
};

TEST_F(TramTest, KeyCAndTheCameraButtonCycleThePlayersCamerasAndKeepOneOn) {
  Car car = MakeCar("A", 0, 3);
  car.tram->playerHere = true;
  car.tram->camIndex = 2;
  car.Start();
  Step();
  EXPECT_EQ(Enabled(car), (std::vector<bool>{false, false, true}));
  Press(KeyCode::C);
  Step();
  EXPECT_EQ(car.tram->camIndex, 0);
  EXPECT_EQ(Enabled(car), (std::vector<bool>{true, false, false}));
  Input::system().QueueVirtualButton("Camera", true);
  Input::system().QueueVirtualButton("Camera", false);
  Step();
  EXPECT_EQ(Enabled(car), (std::vector<bool>{false, true, false}));
  // A camera switched on from elsewhere goes off again in the next frame.
  car.cameras[2]->SetEnabled(true);
  Step();
  EXPECT_EQ(Enabled(car), (std::vector<bool>{false, true, false}));
}

TEST_F(TramTest, ACarThePlayerIsNotInHasEveryCameraOffWithinAFrame) {
  Car car = MakeCar("A", 0, 3);
  car.Start();
  EXPECT_TRUE(car.tram->AllCamerasDisactive());
  car.cameras[0]->SetEnabled(true);
  car.cameras[2]->SetEnabled(true);
  EXPECT_FALSE(car.tram->AllCamerasDisactive());
  Step();
  EXPECT_TRUE(car.tram->AllCamerasDisactive());
  Press(KeyCode::C);
  Step();
  EXPECT_TRUE(car.tram->AllCamerasDisactive()) << "key C belongs to the player's car";
}

TEST_F(TramTest, KeyMHandsDrivingToTheBotFromTheNextFixedStepAndBack) {
  testing::DrivingUI ui = testing::MakeDrivingUI();
  ui.controller->SetHandleRotation(90, true);
  ui.reversor->SetValue(1);
  Car car = MakeCar("A", 0);
  car.tram->playerHere = true;
  car.tram->animParts.pantUp = true;
  // A bot that reaches its speed within a frame, so whose hand drives shows at once.
  car.tram->botControl.maxSpeed = 3;
  car.tram->botControl.razgonTime = 0.01f;
  car.Start();
  ASSERT_EQ(car.tram->playerControl.controller, ui.controller);
  Step();
  EXPECT_FLOAT_EQ(car.tram->speed, 1.0f / 45);
  Press(KeyCode::M);
  Step();  // this frame's fixed step still runs the player control; M is read after it
  EXPECT_TRUE(car.tram->AI);
  EXPECT_FLOAT_EQ(car.tram->speed, 2.0f / 45);
  Step(3);
  EXPECT_EQ(car.tram->speed, 3.0f) << "the bot drives, the handle at full power does not";
  Press(KeyCode::M);
  Step(2);
  EXPECT_FALSE(car.tram->AI);
  EXPECT_FLOAT_EQ(car.tram->speed, 3.0f + 1.0f / 45);
}

TEST_F(TramTest, AutoBotSwitchHandsALeftCarToTheBotAndNeverTakesItBack) {
  for (int setting : {0, 1}) {
    FilePrefs::SetInt("AutoBotSwitch", setting);
    Car left = MakeCar("A" + std::to_string(setting), 0);
    Car other = MakeCar("B" + std::to_string(setting), 20);
    left.tram->playerHere = true;
    left.Start();
    other.Start();
    Step(2);
    EXPECT_FALSE(left.tram->AI);
    left.tram->playerHere = false;
    other.tram->playerHere = true;
    Step(2);
    EXPECT_EQ(left.tram->AI, setting == 1);
    left.tram->playerHere = true;
    other.tram->playerHere = false;
    Step(3);
    EXPECT_EQ(left.tram->AI, setting == 1) << "returning leaves the bot in charge";
    left.tram->playerHere = false;
  }
}

TEST_F(TramTest, ATrailingCarRunsNoDriverAndFollowsTheCarInFront) {
  testing::DrivingUI ui = testing::MakeDrivingUI();
  ui.controller->SetHandleRotation(90, true);
  ui.reversor->SetValue(1);
  Car lead = MakeCar("A", 20);
  Car trailing = MakeCar("B", 5);
  Couple(lead, trailing);
  lead.tram->speed = 3;
  lead.tram->route = "12";
  // Even marked as the player's car with the handle at full power, the trailing car
  // only takes what the car in front hands it.
  trailing.tram->playerHere = true;
  trailing.tram->animParts.pantUp = true;
  lead.Start();
  trailing.Start();
  Step(3);
  EXPECT_EQ(trailing.tram->speed, 3.0f);
  EXPECT_EQ(trailing.tram->route, "12");
  trailing.tram->AI = true;
  lead.tram->speed = 2;
  Step(2);
  EXPECT_EQ(trailing.tram->speed, 2.0f);
}

TEST_F(TramTest, SpeedAndRouteReachTheThirdCarWithinTwoFixedSteps) {
  std::vector<Car> cars = MakeConsist();
  Step();
  cars[0].tram->speed = 4;
  cars[0].tram->route = "7";
  Step(2);
  EXPECT_EQ(cars[2].tram->speed, 4.0f);
  EXPECT_EQ(cars[2].tram->route, "7");
}

TEST_F(TramTest, TheLastCarAtTheStartOfTheRailsStopsTheWholeConsistGoingBack) {
  std::vector<Car> cars = MakeConsist();
  Step();  // the bogies take the cars' speed (0) instead of their own default
  cars[2].rear->currentWaypointIndex = 0;
  cars[0].tram->speed = -2;
  Step(6);
  EXPECT_TRUE(cars[0].tram->move.railsEnd);
  for (const Car& c : cars) EXPECT_EQ(c.tram->speed, 0.0f) << c.prefab->name;
  // Away from the start of the rails the flag clears, and a backward command is kept.
  cars[2].rear->currentWaypointIndex = 1;
  Step(2);
  cars[0].tram->speed = -2;
  Step(6);
  EXPECT_FALSE(cars[0].tram->move.railsEnd);
  EXPECT_EQ(cars[0].tram->speed, -2.0f);
}

TEST_F(TramTest, SetNextWaypointContainerReachesTheBogiesFromTheCalledCarBackwards) {
  std::vector<Car> cars = MakeConsist();
  WaypointContainer* branch = testing::StraightSegment("Branch", 3, 5, {0, 0, 200});
  cars[1].tram->SetNextWaypointContainer(nullptr);
  for (const Car& c : cars) EXPECT_EQ(c.front->nextContainer, nullptr);
  cars[1].tram->SetNextWaypointContainer(branch);
  EXPECT_EQ(cars[0].front->nextContainer, nullptr);
  EXPECT_EQ(cars[0].rear->nextContainer, nullptr);
  for (int i : {1, 2}) {
    EXPECT_EQ(cars[i].front->nextContainer, branch) << i;
    EXPECT_EQ(cars[i].rear->nextContainer, branch) << i;
  }
}

TEST_F(TramTest, TheBodySitsOnTheRearBogieAndLeadsTheBogieLineWithSpeed) {
  struct Case {
    float speed;
    float rotateSpeed;
    float lead;  // degrees, towards +X
  } cases[] = {{0, 1, 0}, {10, 1, 0.2f}, {-3, 2, 0.12f}};
  float rearZ = 0;
  for (const Case& c : cases) {
    Car car = MakeCar("A", rearZ);
    car.tram->move.rotateSpeed = c.rotateSpeed;
    car.Start();
    car.tram->speed = c.speed;
    Step(2);  // the second step starts with the bogies at the car's speed
    Transform* body = car.tram->transform();
    const Vector3 rear = car.rear->transform()->position();
    const Vector3 front = car.front->transform()->position();
    if (c.speed == 0) {
      EXPECT_EQ(body->position(), rear);
    }
    const float bogieLine = glm::degrees(std::atan2(front.x - rear.x, front.z - rear.z));
    EXPECT_NEAR(testing::YawOf(body) - bogieLine, c.lead, 1e-3) << c.speed;
    rearZ += 40;
  }
}

TEST_F(TramTest, EnablingTakesTheHandleAndReversorFromAnInactiveControllerUI) {
  testing::DrivingUI ui = testing::MakeDrivingUI();
  ui.ui->gameObject()->SetActive(false);
  Car car = MakeCar("A", 0);
  car.Start();
  EXPECT_EQ(car.tram->playerControl.controller, ui.controller);
  EXPECT_EQ(car.tram->playerControl.reversor, ui.reversor);
  EXPECT_EQ(car.tram->playerControl.main, car.tram);
  EXPECT_EQ(car.tram->animParts.main, car.tram);
  EXPECT_EQ(car.tram->move._rearBogie, car.rear);
  EXPECT_EQ(car.rear->waypointContainer, line);
}

}  // namespace
}  // namespace zelv
