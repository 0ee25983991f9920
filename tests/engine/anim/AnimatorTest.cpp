/*
 * Plays animator controllers on small object trees in steps of 0.02 s and compares the transforms
 * with values worked out from duration, range and easing. Bool parameters choose the state: tests
 * set them between frames, or a helper component sets them inside its Update to show that the
 * change is visible in that same frame. The playing count of AnimationPass tells whether a settled
 * animator has dropped out of the stepping and come back when needed. The fixture remembers just
 * the latest door and leaf, so tests that loop over cases destroy each door before making the
 * next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationPass.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/platform/Debug.h"

namespace zelv {
namespace {

// What from and to mean depends on the property: Euler degrees for Rotation, while the Float and
// Active tracks below put their value in x alone. A Float track also needs its floatName, which is
// not set here.
AnimTrack Track(std::string path, AnimProperty property, Vector3 from, Vector3 to) {
  AnimTrack t;
  t.path = std::move(path);
  t.property = property;
  t.from = from;
  t.to = to;
  return t;
}

// A door: the animator on the door object, the leaf below it.
class AnimatorTest : public ::testing::Test {
 protected:
  // The leaf exists before the controller is set and before any frame runs, so the path "Leaf" has
  // its target from the start. Each call overwrites door and leaf; destroy the old door first if
  // its animator must not go on counting in the pass.
  Animator* MakeDoor(AnimatorController controller) {
    door = GameObject::Create("door");
    leaf = GameObject::Create("Leaf", door->transform())->transform();
    auto* a = door->AddComponent<Animator>();
    a->SetController(std::move(controller));
    return a;
  }
  static AnimatorController Sliding(float seconds = 1) {
    // The track is written in the opening direction, and Close plays it backwards. With the
    // default of one second the leaf travels 0.6 in 50 frames.
    return AnimatorController::TwoState("Open", "Close",
                                        {Track("Leaf", AnimProperty::Position, {0, 0, 0}, {0.6f, 0, 0})}, seconds);
  }
  // Open is written before Close. When opening, Open rises and then Close falls; when closing,
  // Close rises after Open has fallen. Either way one of the two is true when the next frame runs.
  void Set(Animator* a, bool open) {
    a->SetBool("Open", open);
    a->SetBool("Close", !open);
  }
  // The fixed step is what lets tests count time in frames: 50 frames are one second.
  void Frames(int n) { world.RunFrames(n, 0.02f); }
  World world;
  GameObject* door = nullptr;
  Transform* leaf = nullptr;
};

TEST_F(AnimatorTest, DoorLeafOpensOverTheDurationAndReturnsOnClose) {
  Animator* a = MakeDoor(Sliding());
  Frames(3);
  EXPECT_EQ(a->currentStateName(), "Close") << "the default state";
  EXPECT_FALSE(a->IsInTransition()) << "a closed leaf is already where Close puts it";
  EXPECT_EQ(leaf->localPosition().x, 0);

  Set(a, true);
  // The parameter is set before the first of these frames, so that frame already plays 0.02 s and
  // 25 of them reach 0.5 s.
  Frames(25);
  EXPECT_EQ(a->currentStateName(), "Open");
  EXPECT_TRUE(a->IsInTransition());
  EXPECT_NEAR(leaf->localPosition().x, 0.3f, 1e-4f) << "half way at half time (symmetric easing)";
  // 25 and 24 frames make 0.98 s, just short of the end; the single frame below completes the
  // second.
  Frames(24);
  EXPECT_LT(leaf->localPosition().x, 0.6f);
  Frames(1);
  EXPECT_FLOAT_EQ(leaf->localPosition().x, 0.6f);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_FLOAT_EQ(a->normalizedTime(), 1);

  // A leaf at rest would read 0.6 even if it were written again and again, so the stamp is
  // compared instead of the position.
  const uint64_t stamp = leaf->changeStamp();
  Frames(10);
  EXPECT_EQ(leaf->changeStamp(), stamp) << "a finished state leaves the transform alone";

  Set(a, false);
  Frames(50);
  EXPECT_FLOAT_EQ(leaf->localPosition().x, 0);
  EXPECT_EQ(a->currentStateName(), "Close");
}

// A script that opens the door in its Update: whether it was made before or after the
// door, the leaf starts moving in that same frame.
class OpenInUpdate : public Component {
 public:
  ZELV_COMPONENT(OpenInUpdate)
  Animator* door = nullptr;
  int openAtFrame = 0, frame = 0;
  void Update() override {
    // The count goes up before the comparison, so openAtFrame 5 means the fifth Update, and the
    // default 0 never fires.
    if (++frame == openAtFrame) {
      door->SetBool("Open", true);
      door->SetBool("Close", false);
    }
  }
};

TEST_F(AnimatorTest, AParameterSetInAnyUpdatePlaysInThatFrameAndASettledAnimatorLeavesThePass) {
  for (const bool scriptFirst : {true, false}) {
    SCOPED_TRACE(scriptFirst ? "script made first" : "door made first");
    World& w = world;
    // Creation order is what the two rounds vary: the script's object is made here, before the
    // door, or after it further down.
    GameObject* holder = scriptFirst ? GameObject::Create("script") : nullptr;
    Animator* a = MakeDoor(Sliding(0.2f));
    if (!holder) holder = GameObject::Create("script");
    auto* script = holder->AddComponent<OpenInUpdate>();
    script->door = a;
    script->openAtFrame = 5;
    AnimationPass& pass = w.Service<AnimationPass>();
    // Four frames leave the script one short of its fifth Update, so the next single frame is the
    // one that opens the door.
    w.RunFrames(4, 0.02f);
    EXPECT_EQ(pass.playingCount(), 0u) << "closed and settled: not stepped";
    w.RunFrames(1, 0.02f);
    EXPECT_GT(leaf->localPosition().x, 0) << "moved in the frame it was opened";
    EXPECT_EQ(pass.playingCount(), 1u);
    // The move lasts 0.2 s, or 10 frames. The opening frame was the first of them, so ten more
    // finish it with one to spare.
    w.RunFrames(10, 0.02f);
    EXPECT_FLOAT_EQ(leaf->localPosition().x, 0.6f);
    EXPECT_EQ(pass.playingCount(), 0u) << "open and settled";

    // Switched off while closing: it stands; switched on again, it goes on from there.
    a->SetBool("Open", false);
    a->SetBool("Close", true);
    // Three of the ten closing frames are played, so the leaf stands between its two ends when the
    // animator is switched off.
    w.RunFrames(3, 0.02f);
    a->SetEnabled(false);
    const float stood = leaf->localPosition().x;
    w.RunFrames(5, 0.02f);
    EXPECT_EQ(leaf->localPosition().x, stood);
    a->SetEnabled(true);
    // Seven closing frames are left after the three already played. Had the time spent disabled
    // been lost or the move restarted, the settled pose would be the same, so 15 leaves room
    // either way.
    w.RunFrames(15, 0.02f);
    EXPECT_FLOAT_EQ(leaf->localPosition().x, 0);
    EXPECT_EQ(pass.playingCount(), 0u);
    // Both go before the next round, whose playing counts must see its own door alone.
    Object::DestroyImmediate(a->gameObject());
    Object::DestroyImmediate(holder);
  }
}

// Makes one change to the door in its Update, in one chosen frame.
class ChangeInUpdate : public Component {
 public:
  ZELV_COMPONENT(ChangeInUpdate)
  std::function<void()> change;
  int atFrame = 0, frame = 0;
  void Update() override {
    // The function must be set before the chosen frame comes, since calling an empty std::function
    // throws. With atFrame left at 0 it is not called at all.
    if (++frame == atFrame) change();
  }
};

// A settled animator is out of the pass; whatever a script or a scene file changes about
// what it shows brings it back in time to show in that same frame, and an equal value
// changes nothing.
TEST_F(AnimatorTest, EveryChangeToASettledAnimatorShowsInTheSameFrame) {
  // Close puts the leaf at 0.4 instead of 0.
  const AnimatorController shifted = AnimatorController::TwoState(
      "Open", "Close", {Track("Leaf", AnimProperty::Position, {0.4f, 0, 0}, {1, 0, 0})}, 0.2f);
  // Close alone is enough here, as nothing opens this door. It ends at 0.4 while the settled leaf
  // stands at 0, so taking over the controller must show as movement.
  const char* shiftedFile = R"({ "defaultState": "Close", "states": [
      { "name": "Close", "parameter": "Close", "duration": 0.2,
        "tracks": [ { "path": "Leaf", "property": "Position", "from": [1, 0, 0], "to": [0.4, 0, 0] } ] } ] })";
  struct Case {
    const char* name;
    std::function<void(Animator*)> change;
    bool moves;
  };
  // The lambdas that capture this read door and leaf when they run, so they act on the door of the
  // current round and not on one that existed when the table was built.
  const Case cases[] = {
      {"a parameter", [this](Animator* a) { Set(a, true); }, true},
      {"Play", [](Animator* a) { a->Play("Open"); }, true},
      {"another controller", [&](Animator* a) { a->SetController(shifted); }, true},
      {"another controller read from a file",
       [&](Animator* a) {
         // Goes through the reflected field's reader instead of SetController, so this way of
         // replacing a controller must wake the animator as well.
         ReadContext ctx;
         TypeInfoOf<Animator>().FindField("controller")->read(a, Json::parse(shiftedFile), ctx);
       },
       true},
      {"the leaf replaced, then Rebind",
       [this](Animator* a) {
         Object::DestroyImmediate(leaf->gameObject());
         leaf = GameObject::Create("Leaf", door->transform())->transform();
         // The old leaf stood at 0, the Close pose. The new one is placed away from it so that
         // Rebind has something to play.
         leaf->SetLocalPosition({0.5f, 0, 0});
         a->Rebind();
       },
       true},
      {"opened while switched off, then switched on",
       [this](Animator* a) {
         // The parameter changes while the animator is disabled, and enabling it again within the
         // same Update must be enough to show the opening in that frame.
         a->SetEnabled(false);
         Set(a, true);
         a->SetEnabled(true);
       },
       true},
      {"an equal controller", [](Animator* a) { a->SetController(Sliding(0.2f)); }, false},
      {"the same parameter values", [this](Animator* a) { Set(a, false); }, false},
      {"another speed (nothing left to play)", [](Animator* a) { a->SetSpeed(3); }, false},
      {"another update mode", [](Animator* a) { a->SetUpdateMode(AnimatorUpdateMode::UnscaledTime); },
       false},
  };
  AnimationPass& pass = world.Service<AnimationPass>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Animator* a = MakeDoor(Sliding(0.2f));
    auto* script = GameObject::Create("script")->AddComponent<ChangeInUpdate>();
    // Holds the case by reference and the animator by pointer; the script is destroyed before the
    // door at the end of the round, so neither is used after it is gone.
    script->change = [&c, a] { c.change(a); };
    script->atFrame = 4;
    // Three frames settle the door; the script acts in the fourth, which is run alone below so
    // that the position before and after it can be compared.
    Frames(3);
    ASSERT_EQ(pass.playingCount(), 0u) << "settled before the change";
    const float before = leaf->localPosition().x;
    Frames(1);
    // The comparison is exact on purpose: the smallest movement counts as a change, and a case
    // that must not move may not shift the leaf at all.
    EXPECT_EQ(leaf->localPosition().x != before, c.moves) << "in the frame of the change: " << leaf->localPosition().x;
    Frames(15);
    EXPECT_EQ(pass.playingCount(), 0u) << "settled again";
    Object::DestroyImmediate(script->gameObject());
    Object::DestroyImmediate(door);
  }
}

TEST_F(AnimatorTest, FlipMidwayTurnsBackFromWhereTheLeafIs) {
  Animator* a = MakeDoor(Sliding());
  // Lets the default Close settle first, so the opening starts from rest at 0.
  Frames(1);
  Set(a, true);
  std::vector<float> xs;
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    xs.push_back(leaf->localPosition().x);
  }
  float largestStep = 0;
  // Starts at index 1, so the first step away from rest is not measured. The largest opening step
  // then bounds the way back.
  for (size_t i = 1; i < xs.size(); ++i) largestStep = std::max(largestStep, std::fabs(xs[i] - xs[i - 1]));

  Set(a, false);
  float prev = xs.back();
  // The leaf was opening for 20 frames, 0.4 s of its second. Turning round enters Close at the
  // matching point, so 20 frames bring it home instead of the full 50.
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    const float x = leaf->localPosition().x;
    EXPECT_LT(x, prev) << "frame " << i << ": moving back at once";
    // The extra one percent allows for rounding; a jump to either end of the track would be far
    // beyond it.
    EXPECT_LE(prev - x, largestStep * 1.01f) << "frame " << i << ": no jump";
    prev = x;
  }
  EXPECT_NEAR(prev, 0, 1e-6f) << "back in the time it took to get there";
  EXPECT_FALSE(a->IsInTransition());
}

TEST_F(AnimatorTest, TracksDriveTheirPropertyOverTheWholeRange) {
  struct Case {
    const char* name;
    AnimTrack track;
    Vector3 half;  // value half way (linear)
    // Identity for the cases that do not rotate, where the final check shows that the rotation was
    // left alone.
    Quaternion endRotation;
  };
  const Case cases[] = {
      {"sliding", Track("Leaf", AnimProperty::Position, {0, 0, 0}, {0, 0, -0.8f}), {0, 0, -0.4f}, Quat::identity()},
      // A swing past 180 degrees goes the long way, as written, not the short way.
      {"swinging 270", Track("Leaf", AnimProperty::Rotation, {0, 0, 0}, {0, 270, 0}), {0, 135, 0},
       Quat::Euler(0, 270, 0)},
      {"folding out", Track("Leaf", AnimProperty::Scale, {1, 1, 1}, {1, 3, 1}), {1, 2, 1}, Quat::identity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With linear easing, 25 of 50 frames give exactly half of each range: -0.8 gives -0.4, 270
    // degrees give 135, and a scale from 1 to 3 gives 2.
    Animator* a = MakeDoor(AnimatorController::TwoState("Open", "Close", {c.track}, 1, AnimEasing::Linear));
    Set(a, true);
    Frames(25);
    Vector3 half = c.track.property == AnimProperty::Position ? leaf->localPosition()
                   : c.track.property == AnimProperty::Scale  ? leaf->localScale()
                                                              : Quat::EulerAngles(leaf->localRotation());
    EXPECT_NEAR(half.x, c.half.x, 1e-3f);
    EXPECT_NEAR(half.y, c.half.y, 1e-3f);
    EXPECT_NEAR(half.z, c.half.z, 1e-3f);
    Frames(25);
    // The end pose cannot tell the long way from the short one, since 270 and -90 degrees are the
    // same orientation. The half-way value above is what proves the direction.
    EXPECT_LT(Quat::Angle(leaf->localRotation(), c.endRotation), 0.01f);
    Object::DestroyImmediate(door);
  }
}

TEST_F(AnimatorTest, ThePantographRaisesAllItsArmsTogether) {
  // Each path names the whole chain from the animator's object, and the values are local to the
  // parent. The upper arm's 70 degrees on top of the lower arm's -35 about the same axis lean it
  // 35 the other way.
  AnimatorController pant = AnimatorController::TwoState(
      "On", "Off",
      {Track("Lower", AnimProperty::Rotation, {0, 0, 0}, {-35, 0, 0}),
       Track("Lower/Upper", AnimProperty::Rotation, {0, 0, 0}, {70, 0, 0}),
       Track("Lower/Upper/Shoe", AnimProperty::Position, {0, 0, 0}, {0, 0.02f, 0})},
      1.5f);
  auto* root = GameObject::Create("pantograph");
  auto* lower = GameObject::Create("Lower", root->transform())->transform();
  auto* upper = GameObject::Create("Upper", lower)->transform();
  auto* shoe = GameObject::Create("Shoe", upper)->transform();
  auto* a = root->AddComponent<Animator>();
  a->SetController(pant);
  a->SetBool("On", true);
  // 75 frames are the full 1.5 s, so all three targets must arrive together.
  Frames(75);
  EXPECT_LT(Quat::Angle(lower->localRotation(), Quat::Euler(-35, 0, 0)), 0.01f);
  EXPECT_LT(Quat::Angle(upper->localRotation(), Quat::Euler(70, 0, 0)), 0.01f);
  EXPECT_FLOAT_EQ(shoe->localPosition().y, 0.02f);
  a->SetBool("On", false);
  a->SetBool("Off", true);
  Frames(75);
  EXPECT_LT(Quat::Angle(upper->localRotation(), Quat::identity()), 0.01f);
}

TEST_F(AnimatorTest, WhichParameterWins) {
  using Sets = std::vector<std::pair<const char*, bool>>;
  struct Case {
    const char* name;
    Sets before;  // one frame
    const char* stateBefore;
    Sets sets;  // the next frame
    const char* state;
  };
  // What counts is when a parameter last went from false to true, not the order of the states. In
  // the toggle case Close falls and rises again after Open, so Close wins; in the case before it
  // Close falls once more, which leaves Open as the one still true.
  const Case cases[] = {
      {"latest rise wins", {}, "Close", {{"Open", true}, {"Close", false}, {"Close", true}}, "Close"},
      {"a rise taken back does not count", {}, "Close", {{"Open", true}, {"Close", true}, {"Close", false}}, "Open"},
      {"two door toggles in one frame", {{"Close", true}}, "Close",
       {{"Open", true}, {"Close", false}, {"Open", false}, {"Close", true}}, "Close"},
      {"current parameter dropped hands over to one still true", {{"Open", true}, {"Close", true}}, "Close",
       {{"Close", false}}, "Open"},
      {"nothing true keeps the state", {{"Open", true}}, "Open", {{"Open", false}}, "Open"},
      {"unknown parameter is only stored", {}, "Close", {{"Wave", true}}, "Close"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Animator* a = MakeDoor(Sliding());
    // The pairs are applied in the order listed, since that order decides the winner. With both
    // true, Close is the state because it rose last.
    for (auto& [name, value] : c.before) a->SetBool(name, value);
    Frames(1);
    // Stops here if the starting state is wrong, because the result of the second frame would then
    // mean nothing.
    ASSERT_EQ(a->currentStateName(), c.stateBefore);
    for (auto& [name, value] : c.sets) a->SetBool(name, value);
    Frames(1);
    EXPECT_EQ(a->currentStateName(), c.state);
    Object::DestroyImmediate(door);
  }
}

TEST_F(AnimatorTest, FadeDrivesABoundAlphaAndHidesItselfWhenFadedIn) {
  // Stands for an interface image; the animator knows it only through the binding.
  float imageAlpha = 1;
  AnimatorController fade;
  AnimState in{"In", "In", 1.0f, AnimEasing::Linear, AnimWrap::Once, {}};
  AnimTrack alpha;
  alpha.property = AnimProperty::Float;
  // A Float track has no path to a target; this name ties it to the binding made with BindFloat
  // below.
  alpha.floatName = "alpha";
  alpha.from = {1, 0, 0};
  alpha.to = {0, 0, 0};
  // Active goes from 1 to 0 but must take effect only at the end: an overlay switched off earlier
  // would stop its own animator before alpha reached 0.
  in.tracks = {alpha, Track("", AnimProperty::Active, {1, 0, 0}, {0, 0, 0})};
  AnimState out{"Out", "Out", 0.5f, AnimEasing::Linear, AnimWrap::Once, {}};
  // The In state already holds its own copy of the track, so swapping the ends here changes Out
  // alone. Out keeps Active at 1 throughout, so the overlay stays visible.
  std::swap(alpha.from, alpha.to);
  out.tracks = {alpha, Track("", AnimProperty::Active, {1, 0, 0}, {1, 0, 0})};
  fade.states = {in, out};
  fade.defaultState = "In";

  auto* overlay = GameObject::Create("Fade");
  auto* a = overlay->AddComponent<Animator>();
  a->SetController(fade);
  // The animator writes through the first function and reads the present value through the second,
  // which is how a later state can start from a value set outside it.
  a->BindFloat("alpha", [&](float v) { imageAlpha = v; }, [&] { return imageAlpha; });
  Frames(25);
  EXPECT_NEAR(imageAlpha, 0.5f, 1e-4f) << "the scene fades in from black on start";
  Frames(25);
  EXPECT_FLOAT_EQ(imageAlpha, 0);
  EXPECT_FALSE(overlay->activeSelf()) << "a faded-in overlay gets out of the way";

  // A scene change: activate, set "Out".
  overlay->SetActive(true);
  a->SetBool("In", false);
  a->SetBool("Out", true);
  // Out lasts 0.5 s, so 10 frames are 0.2 s, or two fifths of the way from 0 to 1.
  Frames(10);
  EXPECT_NEAR(imageAlpha, 0.4f, 1e-4f);
  EXPECT_NEAR(a->GetFloat("alpha"), 0.4f, 1e-4f);
  Frames(15);
  EXPECT_FLOAT_EQ(imageAlpha, 1);
  EXPECT_TRUE(overlay->activeSelf());

  // Fading in again from half way starts from the bound value, not from black.
  imageAlpha = 0.5f;
  a->SetBool("Out", false);
  a->SetBool("In", true);
  Frames(1);
  // Alpha 0.5 is half way through In, so the state is entered there and one frame takes off 0.02.
  // Starting from black would give 0.98, and spreading the remaining half over the full second
  // would give 0.49.
  EXPECT_NEAR(imageAlpha, 0.48f, 1e-4f);
}

TEST_F(AnimatorTest, PausedGameHoldsThePoseUnlessTheAnimatorRunsOnRealTime) {
  struct Case {
    AnimatorUpdateMode mode;
    float expected;
  };
  // At 0.6 a second, 10 frames before the pause give 0.12. On real time the 20 paused frames count
  // too: 0.6 s give 0.36.
  for (const Case& c : {Case{AnimatorUpdateMode::Normal, 0.12f}, Case{AnimatorUpdateMode::UnscaledTime, 0.36f}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // The time scale is global and the previous round leaves it at 0.
    Time::SetTimeScale(1);
    Animator* a = MakeDoor(AnimatorController::TwoState(
        "Open", "Close", {Track("Leaf", AnimProperty::Position, {0, 0, 0}, {0.6f, 0, 0})}, 1, AnimEasing::Linear));
    a->SetUpdateMode(c.mode);
    Set(a, true);
    Frames(10);
    Time::SetTimeScale(0);
    Frames(20);
    EXPECT_NEAR(leaf->localPosition().x, c.expected, 1e-4f);
    Object::DestroyImmediate(door);
  }
}

TEST_F(AnimatorTest, WalkerBobsWhileWalkingAndSettlesWhenIdle) {
  AnimatorController walker;
  AnimState idle{"Idle", "Idle", 0.2f, AnimEasing::EaseInOut, AnimWrap::Once,
                 {Track("Body", AnimProperty::Position, {0, 0, 0}, {0, 0, 0})}};
  // The duration covers one way only, so a round trip of up and down takes 0.4 s, or 20 frames.
  AnimState walk{"Walk", "Walk", 0.2f, AnimEasing::EaseInOut, AnimWrap::PingPong,
                 {Track("Body", AnimProperty::Position, {0, 0, 0}, {0, 0.05f, 0})}};
  walker.states = {idle, walk};
  auto* g = GameObject::Create("walker");
  auto* body = GameObject::Create("Body", g->transform())->transform();
  auto* a = g->AddComponent<Animator>();
  a->SetController(walker);
  a->SetBool("Idle", true);
  Frames(2);
  EXPECT_EQ(a->currentStateName(), "Idle");

  a->SetBool("Idle", false);
  a->SetBool("Walk", true);
  float high = 0;
  int downs = 0;
  float prev = 0;
  bool rising = true;
  for (int i = 0; i < 100; ++i) {  // 2 s: five round trips
    Frames(1);
    float y = body->localPosition().y;
    high = std::max(high, y);
    // Counts each turn from rising to falling once. The peaks come at frames 10, 30, 50, 70 and
    // 90, so 100 frames hold five of them.
    if (rising && y < prev) {
      downs++;
      rising = false;
    } else if (!rising && y > prev) {
      rising = true;
    }
    prev = y;
  }
  EXPECT_NEAR(high, 0.05f, 1e-4f);
  EXPECT_EQ(downs, 5);
  // The bob goes on without end, yet a looping state that has arrived does not count as a
  // transition.
  EXPECT_FALSE(a->IsInTransition());

  // 0.12 s into a rise of 0.2 s, past the middle, so the body is clearly off its rest height.
  Frames(6);  // somewhere up the bob
  ASSERT_GT(body->localPosition().y, 0.01f);
  a->SetBool("Walk", false);
  a->SetBool("Idle", true);
  float before = body->localPosition().y;
  Frames(1);
  // Idle's track starts and ends at 0, so playing it as written would drop the body at once. It
  // has to blend from the present height over its 0.2 s.
  EXPECT_LT(std::fabs(body->localPosition().y - before), 0.01f) << "no snap to the rest pose";
  Frames(10);
  EXPECT_FLOAT_EQ(body->localPosition().y, 0);
}

TEST_F(AnimatorTest, ReplacingTheControllerMidwayTakesOverFromThePresentPose) {
  Animator* a = MakeDoor(Sliding());
  Set(a, true);
  Frames(20);
  const float x = leaf->localPosition().x;
  // A swinging door of three states where the sliding one had two.
  AnimatorController swing = AnimatorController::TwoState(
      "Open", "Close", {Track("Leaf", AnimProperty::Rotation, {0, 0, 0}, {0, 90, 0})}, 1, AnimEasing::Linear);
  swing.states.push_back(AnimState{"Locked", "Locked", 0.1f, AnimEasing::Linear, AnimWrap::Once, {}});
  // No parameter is set again after this: Open is still true, and the new controller must pick its
  // own Open state from that.
  a->SetController(swing);
  Frames(50);
  EXPECT_EQ(a->currentStateName(), "Open");
  EXPECT_LT(Quat::Angle(leaf->localRotation(), Quat::Euler(0, 90, 0)), 0.01f);
  EXPECT_FLOAT_EQ(leaf->localPosition().x, x) << "what the new controller does not drive stays put";
}

TEST_F(AnimatorTest, MissingTargetWarnsOnceAndTheRestStillPlays) {
  std::vector<std::string> warnings;
  // The handler refers to the local list, so it is removed by its id before the first ASSERT,
  // which could leave the function early.
  int id = Debug::AddLogHandler([&](const std::string& m, const std::string&, LogType t) {
    if (t == LogType::Warning) warnings.push_back(m);
  });
  Debug::SetStderrSink(false);
  Animator* a = MakeDoor(AnimatorController::TwoState(
      "Open", "Close",
      {Track("Gone", AnimProperty::Position, {0, 0, 0}, {1, 0, 0}),
       Track("Leaf", AnimProperty::Position, {0, 0, 0}, {0.6f, 0, 0})},
      0.5f));
  Set(a, true);
  // 30 frames outlast the 0.5 s move, and the door both opens and closes, so the missing target is
  // met in two states but may be reported once.
  Frames(30);
  Set(a, false);
  Frames(30);
  Debug::SetStderrSink(true);
  Debug::RemoveLogHandler(id);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("'Gone'"), std::string::npos);
  EXPECT_NE(warnings[0].find("'door'"), std::string::npos);
  EXPECT_FLOAT_EQ(leaf->localPosition().x, 0);
}

// Animators whose controllers look alike (same objects, same properties) but differ in
// values or timing each play their own; an edit in place plays after Rebind.
TEST_F(AnimatorTest, LookAlikeControllersEachPlayTheirOwnTracks) {
  struct Case {
    const char* name;
    float to, seconds;
    float atHalfSecond;  // the leaf's x half a second after opening
  };
  // Half a second is half way for the first two: 0.3 of 0.6 and 0.45 of 0.9. The third takes 0.5 s
  // in all and is already at its end.
  const Case cases[] = {
      {"sliding", 0.6f, 1, 0.3f},
      {"wider", 0.9f, 1, 0.45f},
      {"quicker", 0.6f, 0.5f, 0.6f},
  };
  std::vector<std::pair<Animator*, Transform*>> doors;
  for (const Case& c : cases) {
    GameObject* g = GameObject::Create(c.name);
    Transform* l = GameObject::Create("Leaf", g->transform())->transform();
    auto* a = g->AddComponent<Animator>();
    a->SetController(AnimatorController::TwoState(
        "Open", "Close", {Track("Leaf", AnimProperty::Position, {0, 0, 0}, {c.to, 0, 0})}, c.seconds));
    doors.emplace_back(a, l);
  }
  Frames(2);
  for (auto& [a, l] : doors) Set(a, true);
  Frames(25);
  for (size_t i = 0; i < doors.size(); ++i) {
    EXPECT_NEAR(doors[i].second->localPosition().x, cases[i].atHalfSecond, 1e-4f) << cases[i].name;
  }
  // 55 frames in all, 1.1 s, so even the one-second doors have finished.
  Frames(30);
  for (size_t i = 0; i < doors.size(); ++i) {
    EXPECT_NEAR(doors[i].second->localPosition().x, cases[i].to, 1e-5f) << cases[i].name;
  }

  Animator* edited = doors[0].first;
  // A copy is edited, so the animator keeps playing its present tracks until SetController hands
  // the new ones over.
  AnimatorController edit = edited->controller();
  edit.states[edit.StateIndex("Open")].tracks[0].to = {0.2f, 0, 0};
  edited->SetController(std::move(edit));
  // Closing for two frames and opening again makes the animator enter the edited Open state
  // afresh; 60 frames then cover its full second.
  Set(edited, false);
  Frames(2);
  Set(edited, true);
  Frames(60);
  EXPECT_NEAR(doors[0].second->localPosition().x, 0.2f, 1e-5f) << "the edited controller plays";
  EXPECT_NEAR(doors[1].second->localPosition().x, 0.9f, 1e-5f) << "the others keep theirs";
}

}  // namespace
}  // namespace zelv
