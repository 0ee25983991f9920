// Rear-view mirrors: the cameras run only on the player's car and only with the
// setting on; the trolleybus mirrors, the glass on the bodies and the cab overlay.
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/camera/FreeCam.h"
#include "game/fleet/Switcher.h"
#include "game/storage/FilePrefs.h"
#include "game/vehicle/MirrorDisplay.h"
#include "game/vehicle/MirrorsTroll.h"
#include "game/vehicle/MirrorsUI.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

using testing::Car;
using testing::CarPlan;

// Handles to the parts of one test car. The trolleybus members stay null unless MakeCar is asked
// for them.
struct MirrorCar {
  Car car;
  Camera* mirror = nullptr;
  MeshRenderer* glass = nullptr;
  MirrorsTroll* troll = nullptr;  // trolleybus mirrors, when asked for
  Camera* left = nullptr;
  Camera* right = nullptr;
  GameObject* displays = nullptr;
};

// Every car built here is given the same render textures, as cars sharing one cab display would
// be. Two cameras running at once would therefore draw over each other, which is why the tests
// check the idle car's target as well as its enabled flag.
class MirrorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    switcher = GameObject::Create("Switcher")->AddComponent<Switcher>();
    texture = std::make_shared<RenderTexture>(64, 32);
    left = std::make_shared<RenderTexture>(32, 32);
    right = std::make_shared<RenderTexture>(32, 32);
  }
  // The setting is kept in FilePrefs rather than in the World, so it is removed here to keep one
  // test's choice from reaching the next.
  void TearDown() override { FilePrefs::DeleteKey("Mirrors"); }
  void Frame(int n = 1) { world.RunFrames(n, 0.02f); }

  // Builds a car under the switcher with a mirror camera and a glass, and registers it. The order
  // of calls fixes the car's index in trams, which StartAll and Switch rely on. The car is not
  // started yet, so a test can still change its cameras.
  MirrorCar MakeCar(const std::string& name, bool trolleybus = false) {
    CarPlan plan;
    plan.name = name;
    plan.parent = switcher->transform();
    MirrorCar m;
    m.car = testing::BuildCar(plan);
    Transform* body = m.car.tram->transform();
    m.mirror = GameObject::Create("MirrorCamera", body)->AddComponent<Camera>();
    m.car.tram->tramMirror.mirror = m.mirror;
    m.car.tram->tramMirror.renderTexture = texture;
    m.glass = GameObject::Create("MirrorGlass", body)->AddComponent<MeshRenderer>();
    m.glass->gameObject()->AddComponent<MirrorDisplay>();
    if (trolleybus) {
      m.troll = body->gameObject()->AddComponent<MirrorsTroll>();
      m.displays = GameObject::Create("Displays", body);
      m.left = GameObject::Create("Left", body)->AddComponent<Camera>();
      m.right = GameObject::Create("Right", body)->AddComponent<Camera>();
      // The component gets its own references to the textures as well as the cameras, because a
      // camera's targetTexture is cleared while the mirrors are off.
      m.troll->left = m.left;
      m.troll->right = m.right;
      m.troll->mirrorLeft = left;
      m.troll->mirrorRight = right;
      m.troll->mirrors = m.displays;
    }
    switcher->trams.emplace_back(m.car.tram);
    return m;
  }
  // The position of a car in this list must match its index in trams, since player is used for
  // both.
  void StartAll(std::vector<MirrorCar*> cars, int player) {
    switcher->currentTram = player;
    // All flags are set before the first Start, so no car starts while another still carries a
    // stale playerHere.
    for (size_t i = 0; i < cars.size(); ++i) cars[i]->car.tram->playerHere = static_cast<int>(i) == player;
    for (MirrorCar* c : cars) c->car.Start();
  }
  // A mirror counts as running only when the camera is on and has a texture to draw into; either
  // one alone is not enough.
  static bool Live(const Camera* c) { return c->enabled() && c->targetTexture; }

  World world;
  Switcher* switcher = nullptr;
  std::shared_ptr<RenderTexture> texture, left, right;
};

TEST_F(MirrorsTest, OnlyThePlayersMirrorRunsAndOnlyWithTheSettingOn) {
  MirrorCar a = MakeCar("A"), b = MakeCar("B");
  StartAll({&a, &b}, 0);
  // The setting changes after the cars have started, so it has to be picked up in the frame step
  // and not just once at start.
  FilePrefs::SetInt("Mirrors", 0);
  Frame();
  for (MirrorCar* m : {&a, &b}) {
    EXPECT_FALSE(m->mirror->enabled());
    EXPECT_EQ(m->mirror->targetTexture, nullptr);
    EXPECT_FALSE(m->glass->enabled());
  }
  FilePrefs::SetInt("Mirrors", 1);
  Frame();
  EXPECT_TRUE(Live(a.mirror));
  EXPECT_EQ(a.mirror->targetTexture, texture);
  EXPECT_TRUE(a.glass->enabled());
  // Car B has the same setting and the same texture, so only the player's absence keeps it dark.
  EXPECT_FALSE(b.mirror->enabled() || b.mirror->targetTexture || b.glass->enabled());
  // Switching car moves the live mirror at the next frame step.
  switcher->Switch();
  Frame();
  EXPECT_FALSE(a.mirror->enabled() || a.mirror->targetTexture || a.glass->enabled());
  EXPECT_TRUE(Live(b.mirror));
  EXPECT_TRUE(b.glass->enabled());
  FilePrefs::SetInt("Mirrors", 0);
  // Turning the setting off must also stop the mirror that became live through the switch, not
  // just the one that was live at the start.
  Frame();
  EXPECT_FALSE(b.mirror->enabled() || b.mirror->targetTexture);
}

TEST_F(MirrorsTest, TrolleybusMirrorsRunOnlyOnThePlayersCarAndComeBackWithTheSetting) {
  MirrorCar a = MakeCar("A", true), b = MakeCar("B", true);
  // As copied from a template: cameras on, textures set.
  for (MirrorCar* m : {&a, &b}) {
    m->left->targetTexture = left;
    m->right->targetTexture = right;
  }
  // Both cars now have live cameras on the same two textures, so starting and running a frame has
  // to shut car B down actively.
  StartAll({&a, &b}, 0);
  FilePrefs::SetInt("Mirrors", 1);
  Frame();
  EXPECT_TRUE(Live(a.left) && Live(a.right) && a.displays->activeSelf());
  EXPECT_EQ(a.left->targetTexture, left);
  EXPECT_EQ(a.right->targetTexture, right);
  EXPECT_FALSE(b.left->enabled() || b.right->enabled() || b.left->targetTexture || b.displays->activeSelf())
      << "a car the player is not in pays nothing for its mirrors";
  FilePrefs::SetInt("Mirrors", 0);
  Frame();
  EXPECT_FALSE(a.left->enabled() || a.left->targetTexture || a.right->targetTexture || a.displays->activeSelf());
  FilePrefs::SetInt("Mirrors", 1);
  // The previous step cleared the camera targets, so coming back live proves that the textures
  // were restored and not merely the enabled flags.
  Frame();
  EXPECT_TRUE(Live(a.left) && Live(a.right) && a.displays->activeSelf());
}

TEST_F(MirrorsTest, TheCabOverlayShowsOnlyInTheCabViewWithTheSettingOn) {
  MirrorCar a = MakeCar("A");
  CarPlan plan;
  plan.name = "OneCamera";
  plan.parent = switcher->transform();
  // With one camera, this car has no second view for camIndex 1 to select.
  plan.cameraCount = 1;
  Car single = testing::BuildCar(plan);
  switcher->trams.emplace_back(single.tram);
  GameObject* overlay = GameObject::Create("MirrorOverlay");
  auto* ui = GameObject::Create("MirrorsUI")->AddComponent<MirrorsUI>();
  ui->mirrors = overlay;
  GameObject* freeObject = GameObject::Create("FreeCamera");
  freeObject->AddComponent<Camera>()->SetEnabled(false);
  auto* free = freeObject->AddComponent<FreeCam>();
  switcher->currentTram = 0;
  a.car.tram->playerHere = true;
  a.car.Start();
  single.Start();
  FilePrefs::SetInt("Mirrors", 1);
  struct Case {
    int mirrors, camIndex;
    // The rows run in order on one world, a frame each. The overlay needs the setting on, camIndex
    // 1 and no free flight; the last row repeats the second to show that the overlay returns once
    // flying ends.
    bool flying, shown;
  } cases[] = {{1, 0, false, false}, {1, 1, false, true}, {0, 1, false, false}, {1, 1, true, false}, {1, 1, false, true}};
  for (const Case& c : cases) {
    FilePrefs::SetInt("Mirrors", c.mirrors);
    a.car.tram->camIndex = c.camIndex;
    free->use = c.flying;
    Frame();
    EXPECT_EQ(overlay->activeSelf(), c.shown) << c.mirrors << " " << c.camIndex << " " << c.flying;
  }
  // A car with a single camera has no cab view to show it in.
  switcher->Switch();
  single.tram->playerHere = true;
  // The last row left the setting on and free flight off, so neither of them accounts for the
  // overlay being hidden here.
  Frame();
  EXPECT_FALSE(overlay->activeSelf());
}

}  // namespace
}  // namespace zelv
