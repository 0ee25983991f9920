/*
 * Drives a Switcher over three single cars and checks which car holds the player after keys,
 * buttons, axis moves, direct calls and start-up. The fixture builds everything under an inactive
 * map object, so a test can set flags, couplings or preferences before Start activates the map and
 * runs a frame. Input is queued and takes effect only when a frame runs. The results are read from
 * the switcher's currentTram and from the playerHere flag of each car, which have to agree.
 */
#include <gtest/gtest.h>

#include "engine/platform/Random.h"
#include "game/fleet/Switcher.h"
#include "game/storage/FilePrefs.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

using testing::BuildCar;
using testing::Car;
using testing::CarPlan;
using testing::Press;

// A map switcher with three single cars beneath it.
class SwitcherTest : public ::testing::Test {
 protected:
  // Car i stands with its rear at z = 30i and its front 10 further on, so car 1 spans 30 to 40
  // with waypoint indices 7 and 9. Each car is a child of the map and is also entered in the
  // switcher's list, in the same order, so list index and car number agree.
  SwitcherTest() {
    line = testing::StraightSegment("Line", 41, 5);
    GameObject* map = GameObject::Create("Trams");
    // An inactive parent holds back the switcher and the cars, even though the cars' own objects
    // are switched on below.
    map->SetActive(false);
    switcher = map->AddComponent<Switcher>();
    for (int i = 0; i < 3; ++i) {
      CarPlan plan;
      plan.name = "Car" + std::to_string(i);
      plan.route = line;
      plan.rearPosition = {0, 0, 30.0f * i};
      plan.frontPosition = {0, 0, 30.0f * i + 10};
      plan.rearIndex = 6 * i + 1;
      plan.frontIndex = 6 * i + 3;
      plan.parent = map->transform();
      cars.push_back(BuildCar(plan));
      cars.back().prefab->SetActive(true);  // the cars start with the map
      switcher->trams.emplace_back(cars.back().tram);
    }
  }
  // The index is set before activation, because the switcher seats the player from it when it
  // starts.
  void Start(int current) {
    switcher->currentTram = current;
    switcher->gameObject()->SetActive(true);
    Frame();
  }
  void Frame(int n = 1) { world.RunFrames(n, 0.02f); }
  std::vector<bool> PlayerHere() const {
    std::vector<bool> out;
    for (const Car& c : cars) out.push_back(c.tram->playerHere);
    return out;
  }
  // Shift goes down before Tab and is released only after the frame that reads them, so that frame
  // sees both. The release itself waits in the queue until the next frame.
  void PressTab(bool shift) {
    if (shift) Input::system().QueueKey(KeyCode::LeftShift, true);
    Press(KeyCode::Tab);
    Frame();
    if (shift) Input::system().QueueKey(KeyCode::LeftShift, false);
  }
  // Declared first so that the world exists before the constructor body creates objects in it, and
  // outlives the other fields.
  World world;
  WaypointContainer* line = nullptr;
  Switcher* switcher = nullptr;
  std::vector<Car> cars;
};

using Flags = std::vector<bool>;

TEST_F(SwitcherTest, StartSeatsThePlayerInTheChosenCarOnly) {
  // A flag left on another car must be cleared at the start, or two cars would hold the player.
  cars[2].tram->playerHere = true;
  Start(1);
  EXPECT_EQ(PlayerHere(), (Flags{false, true, false}));
}

// From the last car, 2, a step forward wraps to 0, and a step back from 0 wraps to 2.
TEST_F(SwitcherTest, SwitchAndSwitchBackWrapAround) {
  Start(2);
  switcher->Switch();
  EXPECT_EQ(switcher->currentTram, 0);
  EXPECT_EQ(PlayerHere(), (Flags{true, false, false}));
  switcher->SwitchBack();
  EXPECT_EQ(switcher->currentTram, 2);
  EXPECT_EQ(PlayerHere(), (Flags{false, false, true}));
}

// The index goes 0, 1 by Tab, 0 and then 2 by Shift+Tab, and 0 by Next.
TEST_F(SwitcherTest, TabGoesForwardShiftTabBackAndNextOnlyWithoutShift) {
  Start(0);
  PressTab(false);
  EXPECT_EQ(switcher->currentTram, 1);
  PressTab(true);
  EXPECT_EQ(switcher->currentTram, 0);
  PressTab(true);
  EXPECT_EQ(switcher->currentTram, 2);
  // Press and release are queued together before a single frame, and the press must still count.
  Input::system().QueueVirtualButton("Next", true);
  Input::system().QueueVirtualButton("Next", false);
  Frame();
  EXPECT_EQ(switcher->currentTram, 0);
  Input::system().QueueKey(KeyCode::LeftShift, true);
  Input::system().QueueVirtualButton("Next", true);
  Input::system().QueueVirtualButton("Next", false);
  Frame();
  EXPECT_EQ(switcher->currentTram, 0) << "Next with Left Shift held does nothing";
  EXPECT_EQ(PlayerHere(), (Flags{true, false, false}));
}

TEST_F(SwitcherTest, NoKeySwitchesWhileTheGameIsPausedSlowedOrSwitchingIsOff) {
  Start(0);
  // Both a full stop and half speed block the key, so a time scale merely above zero is not enough
  // to allow switching.
  for (float scale : {0.0f, 0.5f}) {
    Time::SetTimeScale(scale);
    PressTab(false);
    EXPECT_EQ(switcher->currentTram, 0) << scale;
  }
  Time::SetTimeScale(1);
  switcher->canSwitch = false;
  PressTab(false);
  EXPECT_EQ(switcher->currentTram, 0);
}

// The index -1 means no car is chosen; with three cars it becomes 3 - 1 = 2, and the flag set on
// car 0 is cleared.
TEST_F(SwitcherTest, AnUnchosenCarIsReplacedByTheLastAtTheNextFrame) {
  cars[0].tram->playerHere = true;
  Start(-1);
  EXPECT_EQ(switcher->currentTram, 2);
  EXPECT_EQ(PlayerHere(), (Flags{false, false, true}));
}

// PressTab already runs one frame; the second lets the cars act on the changed flags before their
// cameras are read.
TEST_F(SwitcherTest, SwitchingMovesTheCamerasWithThePlayer) {
  Start(0);
  EXPECT_FALSE(cars[0].tram->AllCamerasDisactive());
  PressTab(false);
  Frame();
  EXPECT_TRUE(cars[0].tram->AllCamerasDisactive());
  EXPECT_FALSE(cars[1].tram->AllCamerasDisactive());
}

// The rebuilt list again has three entries, but different ones: car 1 is inactive and drops out,
// while the nested car comes in between cars 0 and 2.
TEST_F(SwitcherTest, UpdateTramsListTakesTheActiveCarsInHierarchyOrder) {
  Start(0);
  cars[1].prefab->SetActive(false);
  // A trailer section nested in a car's object still counts, after its car.
  CarPlan plan;
  plan.name = "Nested";
  plan.route = line;
  plan.parent = cars[0].prefab->transform();
  Car nested = BuildCar(plan);
  nested.Start();
  switcher->UpdateTramsList();
  ASSERT_EQ(switcher->trams.size(), 3u);
  EXPECT_EQ(switcher->trams[0], cars[0].tram);
  EXPECT_EQ(switcher->trams[1], nested.tram);
  EXPECT_EQ(switcher->trams[2], cars[2].tram);
}

TEST_F(SwitcherTest, ARandomStartLandsOnTheHeadOfAConsist) {
  // Cars 1 and 2 run behind car 0: every draw lands on car 0.
  testing::Couple(cars[0], cars[1]);
  testing::Couple(cars[1], cars[2]);
  switcher->randomTram = true;
  // Awake makes the draw and is called directly, once per seed, so eight different draws are tried
  // on the same consist.
  for (uint32_t seed = 0; seed < 8; ++seed) {
    Random::InitState(seed);
    switcher->Awake();
    EXPECT_EQ(switcher->currentTram, 0) << seed;
  }
}

// Wrapping and the fallback to the last car have no valid index in an empty list, so each way of
// switching must return early and current() gives null.
TEST_F(SwitcherTest, AnEmptyListIsLeftAloneInsteadOfIndexedPastItsEnd) {
  switcher->trams.clear();
  Start(-1);
  switcher->Switch();
  switcher->SwitchBack();
  PressTab(false);
  EXPECT_EQ(switcher->current(), nullptr);
  EXPECT_EQ(PlayerHere(), (Flags{false, false, false}));
}

TEST_F(SwitcherTest, InJoystickModeOnlyTheNextAxisSwitchesOncePerPushFromRest) {
  FilePrefs::SetInt("UseJoy", 1);
  Start(0);
  PressTab(false);
  PressTab(true);
  Input::system().QueueVirtualButton("Next", true);
  Input::system().QueueVirtualButton("Next", false);
  Frame();
  EXPECT_EQ(switcher->currentTram, 0) << "the keys and the button are not read";
  // A push counts once: holding 1 stays at car 1, and easing to 0.5 makes no step. After a return
  // to 0 the next push goes on to 2, and a push to -1 goes back to 1 and stays there while held.
  struct Step {
    float axis;
    int expected;
  } steps[] = {{0, 0}, {1, 1}, {1, 1}, {0.5f, 1}, {0, 1}, {1, 2}, {0, 2}, {-1, 1}, {-1, 1}};
  for (const Step& s : steps) {
    Input::system().SetVirtualAxis("Next", s.axis);
    Frame();
    EXPECT_EQ(switcher->currentTram, s.expected) << "axis " << s.axis;
  }
  Input::system().SetVirtualAxis("Next", 0);
  // Axis and preference are reached through shared objects, so both are put back for the tests
  // that follow.
  FilePrefs::DeleteKey("UseJoy");
}

TEST_F(SwitcherTest, WithAutoBotSwitchTheStartingCarStaysThePlayersAndALeftCarGoesToTheBot) {
  // The cars are enabled before the switcher seats the player in car 1.
  FilePrefs::SetInt("AutoBotSwitch", 1);
  // The cars see no player when they are enabled, so car 1 could be handed to the bot before it is
  // seated. The three frames give time for a wrong handover to show.
  Start(1);
  Frame(3);
  EXPECT_TRUE(cars[1].tram->playerHere);
  EXPECT_FALSE(cars[1].tram->AI) << "the player's own car at start-up";
  EXPECT_TRUE(cars[0].tram->AI);
  EXPECT_TRUE(cars[2].tram->AI);
  PressTab(false);
  Frame(2);
  EXPECT_TRUE(cars[1].tram->AI) << "the car the player left";
  FilePrefs::DeleteKey("AutoBotSwitch");
}

}  // namespace
}  // namespace zelv
