// The first map's cameras, sound, mirrors, wires and snow, loaded headless as the game
// loads it.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/platform/Screen.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/EventSystem.h"
#include "game/GameStart.h"
#include "game/camera/FollowCamera.h"
#include "game/camera/FreeCam.h"
#include "game/camera/NoCamFixer.h"
#include "game/fleet/Switcher.h"
#include "game/storage/FilePrefs.h"
#include "game/vehicle/ControllerUI.h"
#include "game/vehicle/SnowTroll.h"
#include "game/vehicle/Tram.h"
#include "game/vehicle/TramWires.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

// Loads the first map afresh for each test and keeps the player's car at hand. The pointers belong
// to objects of the world, so they are good for one test.
class FirstMapCamerasTest : public ::testing::Test {
 protected:
  // The settings are stored before GameStart::Run so that the map finds them when it starts. A
  // failed ASSERT here keeps the test body from running with null pointers.
  void SetUp() override {
    // What a fresh install starts with.
    FilePrefs::SetInt("FOV", 60);
    FilePrefs::SetInt("RenderDistance", 500);
    FilePrefs::SetInt("Sensitivity", 10);
    FilePrefs::SetFloat("Volume_T3SU", 0.75f);
    FilePrefs::SetFloat("Volume_Horn", 1);
    FilePrefs::SetInt("Mirrors", 1);
    std::string error;
    ASSERT_TRUE(GameStart::Run(GameStartOptions::ForScene("FirstMap"), &error)) << error;
    Frame();
    switcher = FindObjectOfType<Switcher>();
    ASSERT_NE(switcher, nullptr);
    player = switcher->current();
    ASSERT_NE(player, nullptr);
  }
  // Runs after a failed test too, so a key left held or a changed setting does not carry over into
  // the next one.
  void TearDown() override {
    Input::system().ClearAll();
    Input::system().ClearBindings();
    FilePrefs::DeleteAll();
  }
  // Steps of 0.02 s: Frame(50) is one simulated second.
  void Frame(int n = 1) { world.RunFrames(n, 0.02f); }
  // Queues the change without running a frame; the caller has to run one before checking the
  // effect.
  void Hold(KeyCode k, bool down) { Input::system().QueueKey(k, down); }

  World world;
  Switcher* switcher = nullptr;
  Tram* player = nullptr;
};

TEST_F(FirstMapCamerasTest, TheFirstViewIsBehindAndAboveTheCarLookingAlongTheTrack) {
  ASSERT_GE(player->cameras.size(), 2u);
  Camera* first = player->cameras[player->camIndex].get();
  ASSERT_TRUE(first->enabled());
  EXPECT_NE(first->GetComponent<FollowCamera>(), nullptr) << "the outside follow camera";
  EXPECT_EQ(first->fieldOfView, 60) << "the settings apply";
  Transform* car = player->transform();
  // Measured in the car's own space, where z runs forward and y up, so the check does not depend
  // on where the car stands or which way it faces.
  const Vector3 local = car->InverseTransformPoint(first->transform()->position());
  EXPECT_LT(local.z, -5) << "behind the car";
  EXPECT_GT(local.y, 5) << "above it";
  // A dot product of 0.9 allows about 26 degrees between the two directions.
  EXPECT_GT(glm::dot(first->transform()->forward(), car->forward()), 0.9f) << "looking the way the car runs";
  // The second camera is the cab's, where the mirror overlay shows.
  testing::Press(KeyCode::C);
  Frame();
  EXPECT_TRUE(player->cameras[1]->enabled());
  GameObject* overlay = GameObject::Find("MirrorOverlay/Mirror");
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->activeSelf());
  testing::Press(KeyCode::C);
  Frame();
  EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(FirstMapCamerasTest, AMouseDragOnTheFreePartOfTheScreenOrbitsTheOutsideCamera) {
  // 160 frames are 3.2 s.
  Frame(160);  // past the loading screen (3 s)
  Camera* outside = player->cameras[0].get();
  ASSERT_TRUE(outside->enabled());
  const float yaw = outside->transform()->eulerAngles().y;
  // The middle of the screen, over the track ahead; held 100 px right and 10 px up.
  const Vector2 start{Screen::width() * 0.5f, Screen::height() * 0.6f};
  Input::system().SetMousePosition(start);
  Input::system().QueueMouseButton(1, true);
  Frame();
  // Names whatever interface object covers the start point. ADD_FAILURE does not stop the test, so
  // the turn is still measured.
  if (const PointerEventData* d = EventSystem::current().GetPointerData(-1); d && d->pointerEnter) {
    ADD_FAILURE() << "the pointer is over " << d->pointerEnter->transform()->HierarchyPath();
  }
  // The pointer jumps once and then stays put: the camera has to keep turning for as long as the
  // offset from the press point is held.
  Input::system().SetMousePosition(start + Vector2(100, 10));
  Frame(30);
  Input::system().QueueMouseButton(1, false);
  Frame();
  // DeltaAngle takes the short way round, so a turn from 350 to 20 degrees counts as 30, not -330.
  // 30 frames at 1 degree each give the expected value.
  EXPECT_NEAR(Mathf::DeltaAngle(yaw, outside->transform()->eulerAngles().y), 30, 3) << "1 degree a frame";
}

TEST_F(FirstMapCamerasTest, TheFreeCameraFliesWithoutDrivingTheCarOrOpeningItsDoors) {
  FreeCam* free = FindObjectOfType<FreeCam>();
  ASSERT_NE(free, nullptr);
  testing::Press(KeyCode::Insert);
  Frame(2);
  ASSERT_TRUE(free->use);
  ASSERT_TRUE(free->cam->enabled());
  const Vector3 start = free->transform()->position();
  // Compared for exact equality later, so even a slight push from W would show.
  const float speed = player->speed;
  Hold(KeyCode::W, true);
  Hold(KeyCode::E, true);
  Frame(50);
  Hold(KeyCode::W, false);
  Hold(KeyCode::E, false);
  testing::Press(KeyCode::Q);
  Frame(5);
  EXPECT_GT(Vec3::Distance(free->transform()->position(), start), 20);
  EXPECT_EQ(player->speed, speed) << "W did not reach the controller";
  EXPECT_FALSE(player->animParts.doorsOpened) << "Q did not reach the doors";
  auto* ears = free->GetComponent<AudioListener>();
  EXPECT_TRUE(ears->enabled() && ears->isCurrent()) << "the player hears from the free camera";
  // The same key switches the free camera off again, and the car's chosen camera must be the one
  // that is back on.
  testing::Press(KeyCode::Insert);
  Frame(2);
  EXPECT_FALSE(free->cam->enabled());
  EXPECT_TRUE(player->cameras[player->camIndex]->enabled());
}

TEST_F(FirstMapCamerasTest, TheMotorRisesWithSpeedAndTheHornSoundsOnH) {
  AudioSource* motor = player->tramSound.tramSound.get();
  AudioSource* horn = player->tramSound.bell.get();
  ASSERT_TRUE(motor && horn);
  auto* handle = FindObjectOfType<ControllerUI>()->controller.get();
  float lastPitch = 0;
  // Four seconds at full handle, set anew before each frame. The pitch is compared once a second
  // and may level off, but must not drop.
  for (int second = 0; second < 4; ++second) {
    for (int i = 0; i < 50; ++i) {
      handle->SetHandleRotation(90, true);
      Frame();
    }
    EXPECT_TRUE(motor->enabled() && motor->isPlaying());
    EXPECT_GE(motor->pitch, lastPitch);
    lastPitch = motor->pitch;
  }
  EXPECT_GT(player->speed, 1);
  // 0.75 is the Volume_T3SU value stored in SetUp. The speed check comes first because the motor
  // reaches that volume from 1 m/s.
  EXPECT_NEAR(motor->volume, 0.75f, 1e-4) << "full loudness at the model's volume from 1 m/s";
  Hold(KeyCode::H, true);
  Frame();
  EXPECT_TRUE(horn->enabled() && horn->isPlaying());
  Hold(KeyCode::H, false);
  Frame();
  EXPECT_FALSE(horn->enabled());
  // Other cars' motors are off.
  for (auto& t : switcher->trams) {
    // Cars without a motor source are passed over.
    if (t.get() != player && t->tramSound.tramSound) {
      EXPECT_FALSE(t->tramSound.tramSound->enabled());
    }
  }
}

TEST_F(FirstMapCamerasTest, OnlyThePlayersMirrorRunsAndTheWiresRunThroughEveryPole) {
  for (auto& t : switcher->trams) {
    Camera* m = t->tramMirror.mirror.get();
    // Not every car needs a mirror; those without one are skipped.
    if (!m) continue;
    EXPECT_EQ(m->enabled(), t.get() == player) << t->gameObject()->name;
    // The mirror's texture goes with the player too: the other cars' mirrors must hold none.
    EXPECT_EQ(m->targetTexture != nullptr, t.get() == player);
  }
  std::vector<TramWires*> rows = FindObjectsOfType<TramWires>();
  ASSERT_GE(rows.size(), 7u);
  for (TramWires* row : rows) {
    Transform* w = row->transform()->Find("Wire0");
    ASSERT_NE(w, nullptr) << row->gameObject()->name;
    auto* line = w->gameObject()->GetComponent<LineRenderer>();
    // One line point per pole, in the order of the row. This must hold before the loop below reads
    // the points by index.
    ASSERT_EQ(line->positionCount(), static_cast<int>(row->stolbi.size()));
    for (size_t i = 0; i < row->stolbi.size(); ++i) {
      EXPECT_EQ(line->GetPosition(static_cast<int>(i)), row->stolbi[i]->points[0]->position());
    }
    EXPECT_GT(line->minPixelWidth, 0);
  }
  // No wire shortcut: consecutive poles of a row are at most a span apart.
  for (TramWires* row : rows) {
    for (size_t i = 1; i < row->stolbi.size(); ++i) {
      // Checked between neighbours, starting from the second pole. A pole listed out of order
      // would give a longer jump and fail.
      EXPECT_LT(Vec3::Distance(row->stolbi[i]->points[0]->position(), row->stolbi[i - 1]->points[0]->position()), 33);
    }
  }
}

// Looks at the map as it is after the single frame that SetUp runs.
TEST_F(FirstMapCamerasTest, NoSnowOnASummerMapAndSomeCameraAlwaysShows) {
  EXPECT_EQ(FindObjectOfType<SnowTroll>(true), nullptr);
  EXPECT_EQ(FindObjectOfType<ParticleSystem>(true), nullptr);
  NoCamFixer* fixer = FindObjectOfType<NoCamFixer>();
  ASSERT_NE(fixer, nullptr);
  EXPECT_FALSE(fixer->AllCamerasOff());
}

// Stands outside the fixture because it loads another map, so it makes its own World and stores no
// settings first. The 30 frames give the snow 0.6 s to fall.
TEST(WinterMapSnowTest, SnowFallsAroundTheViewOnTheWinterMap) {
  World world;
  std::string error;
  ASSERT_TRUE(GameStart::Run(GameStartOptions::ForScene("WinterMap"), &error)) << error;
  world.RunFrames(30, 0.02f);
  auto* snow = FindObjectOfType<SnowTroll>();
  ASSERT_NE(snow, nullptr);
  ASSERT_NE(snow->ParticleSystem.get(), nullptr);
  Camera* view = nullptr;
  for (Camera* c : Camera::allCameras()) {
    // Picks the view the player sees: cameras drawing into a texture, such as mirrors, are left
    // out, and the greatest depth wins. On equal depth the later camera is taken, so depths 0, 1,
    // 1 give the third.
    if (!c->targetTexture && (!view || c->depth >= view->depth)) view = c;
  }
  ASSERT_NE(view, nullptr);
  const Vector3 eye = view->transform()->position();
  int near = 0;
  for (const Particle& p : snow->ParticleSystem->particles()) {
    // Converted to world space so that it can be compared with the eye's position.
    const Vector3 at = snow->ParticleSystem->WorldPosition(p);
    // Counts flakes within 20 m that are less than 3 m above and less than 6 m below the eye. With
    // the eye at height 10, a flake at 12 counts and one at 14 does not.
    if (Vec3::Distance(at, eye) < 20 && at.y < eye.y + 3 && at.y > eye.y - 6) ++near;
  }
  EXPECT_GT(near, 50) << "flakes fall past the eye, not only high above it";
}

}  // namespace
}  // namespace zelv
