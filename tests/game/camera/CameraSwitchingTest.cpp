// Camera settings applied every frame, the camera list cycle, the listener following
// its camera, the free camera and the no-camera fallback.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/camera/CAL.h"
#include "game/camera/CamGame.h"
#include "game/camera/CameraSwitchScript.h"
#include "game/camera/FreeCam.h"
#include "game/camera/FreeCamUI.h"
#include "game/camera/MobileCameraControl.h"
#include "game/camera/NoCamFixer.h"
#include "game/fleet/Switcher.h"
#include "game/storage/FilePrefs.h"
#include "tests/game/vehicle/CarBuilder.h"
#include "tests/support/LogCapture.h"

namespace zelv {
namespace {

using testing::Press;

// Fixture for the camera tests and the base of the two fixtures further down. It holds one World,
// and each test builds its own objects and then steps that world with Frame, so nothing is
// expected to react until a frame has run.
class CameraSwitchingTest : public ::testing::Test {
 protected:
  // The settings, the time scale and the touch input are set through static calls and do not
  // belong to the world, so a value left behind, such as a time scale of 0, would carry over into
  // the next test.
  void TearDown() override {
    for (const char* k : {"FOV", "RenderDistance", "Sensitivity"}) FilePrefs::DeleteKey(k);
    Time::SetTimeScale(1);
    MobileCameraControl::SetTouchInput(0, 0);
  }
  void Frame(int n = 1) { world.RunFrames(n, 0.02f); }
  Camera* MakeCamera(const std::string& name, const std::string& tag = "Untagged") {
    GameObject* g = GameObject::Create(name);
    g->tag = tag;
    return g->AddComponent<Camera>();
  }
  World world;
};

TEST_F(CameraSwitchingTest, CamGameAppliesTheSettingsEveryFrame) {
  Camera* cam = MakeCamera("Outside");
  auto* follow = cam->gameObject()->AddComponent<FollowCamera>();
  cam->gameObject()->AddComponent<CamGame>();
  Camera* free = MakeCamera("Free");
  // 45 is none of the FOV values in the cases below, so writing the setting to this camera would
  // show at once.
  free->fieldOfView = 45;
  free->gameObject()->AddComponent<CamGame>()->freeCamera = true;
  // The expected turning intensity is the sensitivity in whole tens, with the rest dropped: 15
  // gives 1, 25 gives 2 and 9 gives 0. A fractional or rounded division would fail on these three.
  struct Case {
    int fov, distance, sensitivity;
    float rotIntensity;
  } cases[] = {{60, 500, 10, 1}, {75, 800, 15, 1}, {50, 300, 25, 2}, {90, 120, 9, 0}};
  for (const Case& c : cases) {
    FilePrefs::SetInt("FOV", c.fov);
    FilePrefs::SetInt("RenderDistance", c.distance);
    FilePrefs::SetInt("Sensitivity", c.sensitivity);
    // A single frame after each change has to be enough, which a component reading its settings
    // only at start would not manage.
    Frame();
    EXPECT_EQ(cam->fieldOfView, c.fov);
    EXPECT_EQ(cam->farClipPlane, c.distance);
    EXPECT_EQ(follow->rotIntensity, c.rotIntensity) << c.sensitivity;
    EXPECT_EQ(free->fieldOfView, 45) << "the free camera keeps its own field of view";
    EXPECT_EQ(free->farClipPlane, c.distance);
  }
}

TEST_F(CameraSwitchingTest, CameraListCyclesAndWrapsAroundButNotWhilePaused) {
  auto* sw = GameObject::Create("Switch")->AddComponent<CameraSwitchScript>();
  std::vector<Camera*> cams;
  for (int i = 0; i < 3; ++i) {
    cams.push_back(MakeCamera("Cam" + std::to_string(i)));
    sw->cameras.emplace_back(cams.back());
  }
  // The first frame brings the list into its starting state: camera 0 on and the others off.
  Frame();
  auto on = [&] {
    std::vector<bool> v;
    for (Camera* c : cams) v.push_back(c->enabled());
    return v;
  };
  EXPECT_EQ(on(), (std::vector<bool>{true, false, false}));
  std::vector<int> seen;
  // Four presses on three cameras go one past the wrap, so the index runs 1, 2, 0, 1 and the
  // second camera ends up on.
  for (int i = 0; i < 4; ++i) {
    Press(KeyCode::C);
    Frame();
    seen.push_back(sw->currentCameraIndex);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(on(), (std::vector<bool>{false, true, false}));
  // At time scale 0 the press of C must be ignored, so the index stays at the 1 reached by the
  // loop.
  Time::SetTimeScale(0);
  Press(KeyCode::C);
  Frame();
  EXPECT_EQ(sw->currentCameraIndex, 1);
  // An empty list does nothing.
  GameObject::Create("Empty")->AddComponent<CameraSwitchScript>()->CameraSwitching();
}

TEST_F(CameraSwitchingTest, TheListenerIsOnExactlyWhileItsCameraIsOn) {
  Camera* cam = MakeCamera("Cab");
  auto* listener = cam->gameObject()->AddComponent<AudioListener>();
  cam->gameObject()->AddComponent<CAL>();
  Frame();
  EXPECT_TRUE(listener->enabled());
  cam->SetEnabled(false);
  Frame();
  EXPECT_FALSE(listener->enabled());
  cam->SetEnabled(true);
  Frame();
  EXPECT_TRUE(listener->enabled());
  Object::Destroy(cam);  // a listener whose camera is gone goes off
  Frame(2);
  EXPECT_FALSE(listener->enabled());
}

// The free camera with its panel, joystick and the drag flag, over a car's view.
class FreeCamTest : public CameraSwitchingTest {
 protected:
  // The bindings come first because the tests use the named axes and the "FreeCam" button. The
  // closing frame lets the components start, after which the panel and the joystick are expected
  // to be hidden.
  void SetUp() override {
    VirtualInput::InstallDefaultBindings();
    carView = MakeCamera("CarView", "MainCamera");
    // A position away from the origin and a turned view make it visible whether the free camera
    // really takes over this pose. The position also lies inside the bounds set below, so clamping
    // does not shift it.
    carView->transform()->SetPositionAndRotation({10, 4, -20}, Quat::Euler(15, 30, 0));
    GameObject* panel = GameObject::CreateWith<RectTransform>("FreeCamPanel");
    auto* ui = panel->AddComponent<FreeCamUI>();
    roll = GameObject::CreateWith<RectTransform>("Roll", panel->transform())->AddComponent<Slider>();
    roll->SetMinValue(-45);
    roll->SetMaxValue(45);
    fov = GameObject::CreateWith<RectTransform>("FOV", panel->transform())->AddComponent<Slider>();
    fov->SetMinValue(20);
    fov->SetMaxValue(100);
    fov->SetValue(70);
    ui->rotation = roll;
    ui->FOV = fov;
    joystick = GameObject::Create("Joystick");
    drag = GameObject::Create("DragHandler")->AddComponent<DragHandler>();
    Camera* c = MakeCamera("FreeCamera", "MainCamera");
    c->SetEnabled(false);
    freeCam = c->gameObject()->AddComponent<FreeCam>();
    freeCam->freeCamJoy = joystick;
    freeCam->boundsMin = {-100, 1, -100};
    freeCam->boundsMax = {100, 50, 100};
    Frame();
  }
  // The input system is shared between tests, and some of them end with W or the mouse button
  // still down. Held input and bindings are therefore cleared before the base class resets the
  // rest.
  void TearDown() override {
    Input::system().ClearAll();
    Input::system().ClearBindings();
    CameraSwitchingTest::TearDown();
  }
  // Unlike a single Press, the key stays down until it is queued again with false. The change
  // needs a Frame before it can be checked.
  void Hold(KeyCode k, bool down) { Input::system().QueueKey(k, down); }
  Transform* t() { return freeCam->transform(); }

  Camera* carView = nullptr;
  Slider* roll = nullptr;
  Slider* fov = nullptr;
  GameObject* joystick = nullptr;
  DragHandler* drag = nullptr;
  FreeCam* freeCam = nullptr;
};

TEST_F(FreeCamTest, InsertTogglesItOnlyAtNormalSpeedAndItStartsFromTheViewShowing) {
  EXPECT_FALSE(freeCam->freeCamUI->activeSelf());
  EXPECT_FALSE(joystick->activeSelf());
  for (float scale : {0.0f, 0.5f}) {
    Time::SetTimeScale(scale);
    Press(KeyCode::Insert);
    Frame();
    EXPECT_FALSE(freeCam->use) << scale;
  }
  Time::SetTimeScale(1);
  Press(KeyCode::Insert);
  Frame(2);
  ASSERT_TRUE(freeCam->use);
  EXPECT_TRUE(freeCam->cam->enabled());
  EXPECT_TRUE(freeCam->freeCamUI->activeSelf() && joystick->activeSelf());
  // Both position and direction must match the car's view; the dot product of two unit vectors is
  // 1 only when they point the same way.
  EXPECT_NEAR(Vec3::Distance(t()->position(), {10, 4, -20}), 0, 1e-4);
  EXPECT_NEAR(glm::dot(t()->forward(), carView->transform()->forward()), 1, 1e-5);
  EXPECT_EQ(freeCam->cam->fieldOfView, 70);
  // The on-screen button works like the key.
  Input::system().QueueVirtualButton("FreeCam", true);
  // Down and up are queued with no frame between them, like a very short tap. The flag must flip
  // exactly once over the two frames: a lost tap or a double toggle would both leave the free
  // camera in use.
  Input::system().QueueVirtualButton("FreeCam", false);
  Frame(2);
  EXPECT_FALSE(freeCam->use);
  EXPECT_FALSE(freeCam->cam->enabled() || freeCam->freeCamUI->activeSelf() || joystick->activeSelf());
}

TEST_F(FreeCamTest, FliesOnItsAxesWhileTheDrivingKeysAreNotRead) {
  freeCam->ToggleUse();
  Frame();
  const Vector3 start = t()->position();
  const Vector3 forward = t()->forward();
  Hold(KeyCode::W, true);
  Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "the car must not see W";
  EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 0);
  EXPECT_EQ(VirtualInput::GetAxis("FreeCamVertical"), 1);
  // The raw key state still reports W, so the key is withheld only from the ordinary queries that
  // the car's controls go through.
  EXPECT_TRUE(Input::system().Key(KeyCode::W));
  // W is down for one of the two frames, so the distance checked next is one step of 0.5 m and not
  // two.
  Hold(KeyCode::W, false);
  Frame();
  // One fixed step of 0.5 m per frame of 0.02 s.
  EXPECT_NEAR(glm::dot(t()->position() - start, forward), 0.5f, 1e-3);
  Press(KeyCode::Q);
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Q));
  freeCam->ToggleUse();
  Hold(KeyCode::W, true);
  Frame();
  EXPECT_TRUE(Input::GetKey(KeyCode::W)) << "landed: the keys are the car's again";
  EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 1);
}

TEST_F(FreeCamTest, StaysInsideItsBoundsAndShortOfTheVertical) {
  freeCam->ToggleUse();
  Frame();
  Hold(KeyCode::E, true);  // up, 1 m per step
  // The camera starts at a height of 4 m, so the ceiling at 50 is 46 steps away and the floor at 1
  // another 49 back. 120 frames are enough each way and leave many steps pushing against the
  // limit.
  Frame(120);
  EXPECT_NEAR(t()->position().y, 50, 1e-3);
  Hold(KeyCode::E, false);
  Hold(KeyCode::Q, true);
  Frame(120);
  EXPECT_NEAR(t()->position().y, 1, 1e-3);
  Hold(KeyCode::Q, false);
  // Each axis is clamped on its own: 500 and -500 come back to 100 and -100, while the height of
  // 10 is within range and stays.
  t()->SetPosition({500, 10, -500});
  Frame();
  EXPECT_EQ(t()->position(), Vector3(100, 10, -100));
  // Held drag upward and downward: the pitch stops short of straight up or down.
  Input::system().QueueMouseButton(0, true);
  for (float v : {1.0f, -1.0f}) {
    MobileCameraControl::SetTouchInput(0, v);
    Frame(200);
    // The pitch is worked out from the height of the forward vector. Its absolute value is
    // compared, so one check serves both the upper and the lower limit.
    const float pitch = glm::degrees(std::asin(-t()->forward().y));
    EXPECT_NEAR(std::fabs(pitch), freeCam->maxPitch, 1e-2) << v;
  }
}

TEST_F(FreeCamTest, TheRollFollowsTheSliderWhateverTheTouchTurnedAndADragFlagStopsTurning) {
  freeCam->ToggleUse();
  Frame();
  Input::system().QueueMouseButton(0, true);
  // Each case turns and tilts the view by touch while asking for another roll. The last one goes
  // from -35 back to 0, so a roll that was added up instead of set would not come out level.
  struct Case {
    float h, v, roll;
  } cases[] = {{1, 0.3f, 20}, {-0.7f, -1, -35}, {0.2f, 1, 0}};
  for (const Case& c : cases) {
    roll->SetValue(c.roll);
    MobileCameraControl::SetTouchInput(c.h, c.v);
    Frame(10);
    // The roll is the slider's value with the sign reversed. DeltaAngle compares around the
    // circle, so an angle read as 340 still matches -20.
    EXPECT_NEAR(Mathf::DeltaAngle(t()->eulerAngles().z, -c.roll), 0, 1e-2) << c.roll;
  }
  // The button is still down and the touch input of the last case is still set, so only this flag
  // can keep the view from turning.
  drag->isDragging = true;
  const Quaternion before = t()->rotation();
  Frame(5);
  // A quaternion and its negative describe the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_NEAR(std::fabs(glm::dot(t()->rotation(), before)), 1, 1e-6);
}

// The fallback, with a map's switcher and a car whose driver does not run.
class NoCamFixerTest : public CameraSwitchingTest {
 protected:
  testing::Car MakeCar(const std::string& name, Transform* parent) {
    testing::CarPlan plan;
    plan.name = name;
    plan.parent = parent;
    testing::Car car = testing::BuildCar(plan);
    for (Camera* c : car.cameras) {
      c->gameObject()->tag = "MainCamera";
      c->SetEnabled(false);
    }
    return car;
  }
  // No frame is run here, so the fixer collects and repairs for the first time in the test's own
  // first frame. All cameras start off, and car A is the current one.
  void SetUp() override {
    switcher = GameObject::Create("Switcher")->AddComponent<Switcher>();
    a = MakeCar("A", switcher->transform());
    b = MakeCar("B", switcher->transform());
    switcher->trams = {a.tram, b.tram};
    switcher->currentTram = 0;
    a.Start();
    b.Start();
    // The car's own camera handling stands still, as in the frames after a copy.
    a.tram->SetEnabled(false);
    b.tram->SetEnabled(false);
    Camera* fc = MakeCamera("FreeCamera", "MainCamera");
    fc->SetEnabled(false);
    free = fc->gameObject()->AddComponent<FreeCam>();
    fixer = GameObject::Create("NoCamFixer")->AddComponent<NoCamFixer>();
    fixer->freeCam = free;
  }
  Switcher* switcher = nullptr;
  testing::Car a, b;
  FreeCam* free = nullptr;
  NoCamFixer* fixer = nullptr;
};

TEST_F(NoCamFixerTest, WhenEveryMainCameraIsOffThePlayersFirstCameraComesBack) {
  testing::LogCapture log;
  Frame();
  EXPECT_EQ(fixer->cams.size(), 5u) << "both cars' cameras and the free camera";
  EXPECT_TRUE(a.cameras[0]->enabled()) << "repaired at once when collected";
  // Both the camera and its object are switched off, and the repair has to bring back both.
  a.cameras[0]->SetEnabled(false);
  a.cameras[0]->gameObject()->SetActive(false);
  Frame();
  EXPECT_TRUE(a.cameras[0]->enabled() && a.cameras[0]->gameObject()->activeSelf());
  EXPECT_EQ(log.Of(LogType::Log), (std::vector<std::string>{"Все камеры отключены", "Все камеры отключены"}));
  // Another main camera on (even on an inactive object) counts as a view.
  b.cameras[1]->gameObject()->SetActive(false);
  b.cameras[1]->SetEnabled(true);
  a.cameras[0]->SetEnabled(false);
  Frame(3);
  EXPECT_FALSE(a.cameras[0]->enabled());
  // Every main camera is off again from here, so the flag of the free camera alone decides whether
  // the fixer steps in.
  b.cameras[1]->SetEnabled(false);
  // Nothing while the free camera flies.
  free->use = true;
  Frame(3);
  EXPECT_FALSE(a.cameras[0]->enabled());
  free->use = false;
  Frame();
  EXPECT_TRUE(a.cameras[0]->enabled());
}

TEST_F(NoCamFixerTest, AfterThePlayersCarIsRemovedTheNextCarsCameraComesOnWhenTheListIsRebuilt) {
  Frame();
  // The capture starts after the first frame, so that frame's repair is not in the log and the
  // single entry expected at the end comes from Init.
  testing::LogCapture log;
  Object::Destroy(a.prefab);
  Frame(3);  // the switcher still points at the removed car: nothing to repair, no crash
  EXPECT_TRUE(log.Of(LogType::Log).empty());
  EXPECT_TRUE(fixer->AllCamerasOff());
  // What the remover does: the list rebuilt, the switcher on a car, the fixer told.
  switcher->UpdateTramsList();
  switcher->currentTram = 0;
  // Init collects the cameras and repairs the view within the call; the checks below run without
  // another frame. Three cameras remain: two of car B and the free one.
  fixer->Init();
  EXPECT_EQ(fixer->cams.size(), 3u);
  EXPECT_TRUE(b.cameras[0]->enabled());
  EXPECT_EQ(log.Of(LogType::Log).size(), 1u);
}

}  // namespace
}  // namespace zelv
