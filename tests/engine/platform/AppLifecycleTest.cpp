// The app going away and coming back, through the window's own event handling: what
// was held is let go, the sound stops where it was, the listeners hear each change
// once, and Android's back button is Escape.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Window.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace zelv {
namespace {

// AppLifecycle is reached through static calls, so its state outlives a test. The World, the
// playing source and the record of changes are fresh for each test.
class AppLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    window = test::OffscreenWindow(&why);
    ASSERT_NE(window, nullptr) << why;
    listener = AppLifecycle::AddListener([this](bool away) { heard.push_back(away); });
    GameObject::Create("camera")->AddComponent<AudioListener>();
    // The object is kept inactive while the source is filled in. Were it active from the start,
    // playOnAwake could come into effect before there was a clip to play.
    auto* g = GameObject::Create("motor");
    g->SetActive(false);
    hum = g->AddComponent<AudioSource>();
    hum->clip = std::make_shared<AudioClip>("hum", 1, 1000, std::vector<int16_t>(10000, 100));
    hum->loop = true;
    hum->playOnAwake = true;
    g->SetActive(true);
  }
  void TearDown() override {
    // The listener goes first: its lambda holds this fixture, and the return to the foreground
    // below must not be written into it. TakeReturn then uses up that return, so the next test
    // does not find it pending.
    AppLifecycle::RemoveListener(listener);
    AppLifecycle::EnterForeground();
    AppLifecycle::TakeReturn();
  }
  // What the platform sends, then one frame.
  void Send(PlatformEvent e) {
    window->SimulatePlatformEvent(e);
    window->PumpEvents();
    world.RunFrame(0.02f);
  }
  // A failed ASSERT here leaves only this helper, and the calling test runs on. The finger is
  // never sent an end, so whatever ends the touch later came from going away.
  void HoldEverything() {
    InputSystem& in = Input::system();
    in.QueueKey(KeyCode::W, true);
    in.QueueMouseButton(0, true);
    in.QueueTouch(0, {100, 100}, TouchPhase::Began);
    in.QueueVirtualButton("Doors", true);
    world.RunFrame(0.02f);
    ASSERT_TRUE(Input::GetKey(KeyCode::W));
    ASSERT_EQ(Input::touchCount(), 1);
  }

  World world;
  Window* window = nullptr;
  AudioSource* hum = nullptr;
  int listener = 0;
  std::vector<bool> heard;
};

TEST_F(AppLifecycleTest, GoingAwayLetsGoOfEverythingAndHoldsTheSoundUntilTheAppIsBack) {
  const struct {
    PlatformEvent away, back;
  } cases[] = {
      {PlatformEvent::WillEnterBackground, PlatformEvent::DidEnterForeground},  // Android
      {PlatformEvent::FocusLost, PlatformEvent::FocusGained},                   // desktop
  };
  // Both rounds share one World and one hum, so the second also shows that a full return leaves
  // everything ready to be held again. Only the record needs clearing.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.away));
    heard.clear();
    HoldEverything();
    Send(c.away);
    EXPECT_TRUE(AppLifecycle::inBackground());
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(VirtualInput::GetButton("Doors"));
    // The canceled touch is still listed for the frame Send ran, so that game code can see it end.
    // It is gone after the frames below.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled) << "the finger that never came up is let go";
    EXPECT_TRUE(world.Service<AudioSystem>().suspended());
    const float heldAt = hum->time();
    // Thirty frames of 0.02 make 0.6 seconds, enough for a source that was still running to show
    // it.
    for (int i = 0; i < 30; ++i) world.RunFrame(0.02f);
    EXPECT_FLOAT_EQ(hum->time(), heldAt) << "the sound waits where it was";
    EXPECT_EQ(Input::touchCount(), 0);
    Send(c.away);  // the other of the pair, or the same again: still one change
    EXPECT_EQ(heard, std::vector<bool>{true});

    Send(c.back);
    EXPECT_FALSE(AppLifecycle::inBackground());
    EXPECT_FALSE(world.Service<AudioSystem>().suspended());
    EXPECT_TRUE(AppLifecycle::TakeReturn());
    EXPECT_FALSE(AppLifecycle::TakeReturn()) << "once per return";
    world.RunFrame(0.02f);
    EXPECT_GT(hum->time(), heldAt) << "and plays on from there";
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  }
}

TEST_F(AppLifecycleTest, TheBackButtonIsEscape) {
  // Each Send runs one frame, and the down and up edges are read in the frame that brought them.
  Send(PlatformEvent::BackButtonDown);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  Send(PlatformEvent::BackButtonUp);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(AppLifecycleTest, AWorldMadeWhileAwayStartsSilent) {
  AppLifecycle::EnterBackground();
  // This system belongs to no World and has run no frame, so it must take the state up as it is
  // constructed.
  AudioSystem made;
  EXPECT_TRUE(made.suspended());
}

}  // namespace
}  // namespace zelv
