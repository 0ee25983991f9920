/*
 * Drives audio sources through whole frames and compares two views of the result: the clock and
 * flags kept by the source, and the voice state read back from the device. Most calls reach the
 * device only when a frame runs, so tests act, run a frame, then query. Frames last 0.02 s, which
 * makes the expected times simple multiples. The first group of tests runs once for each backend,
 * and the second covers what does not depend on the device, such as too few voices or a change of
 * backend.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Debug.h"

namespace zelv {
namespace {

// A silent clip of a given length at 1000 frames per second.
std::shared_ptr<AudioClip> ClipOf(float seconds, const std::string& name = "tone") {
  // One sample is one millisecond, so 0.5 s makes 500 samples and clip times convert to frames
  // without rounding trouble.
  return std::make_shared<AudioClip>(name, 1, 1000, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 100));
}

// Each test runs on the null twin and on OpenAL (its null driver in tests), so the
// state the engine hands over is checked where it really lands.
class AudioSourceTest : public ::testing::TestWithParam<AudioBackendKind> {
 protected:
  // The backend is chosen before any source exists. Asking for OpenAL can end on the null backend,
  // and the test is then skipped, as it would only repeat the null run. The listener is needed
  // because gain is zero without one.
  void SetUp() override {
    audio().UseBackend(GetParam());
    if (GetParam() == AudioBackendKind::OpenAL && audio().isNullBackend()) GTEST_SKIP() << "no OpenAL device";
    listener = GameObject::Create("camera")->AddComponent<AudioListener>();
  }
  AudioSystem& audio() { return world.Service<AudioSystem>(); }
  // Turns off play-on-awake, so nothing sounds until a test calls Play. The returned pointer
  // belongs to the world and is valid only while the object lives.
  AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, bool loop = false, const std::string& name = "source") {
    auto* g = GameObject::Create(name);
    g->SetActive(false);  // so the clip is in place before it wakes
    auto* s = g->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = std::move(clip);
    s->loop = loop;
    g->SetActive(true);
    return s;
  }
  // Call it after a frame has handed the source to the device. With no voice it records a failure
  // and returns the default state, so the test continues and may report more mismatches.
  AudioVoiceState Voice(const AudioSource* s) {
    AudioVoiceState v;
    EXPECT_TRUE(audio().QueryVoice(*s, v)) << "no device voice";
    return v;
  }
  void Frame() { world.RunFrame(0.02f); }
  World world;
  AudioListener* listener = nullptr;
};

TEST_P(AudioSourceTest, PlayPauseUnpauseStopReachTheDeviceAndHoldTheClock) {
  AudioSource* s = MakeSource(ClipOf(10), true);
  s->Play();
  Frame();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(Voice(s).playing);
  EXPECT_FALSE(Voice(s).paused);

  // The frame that follows Play already advances the clock, so eleven frames have run at the end
  // of this call: 11 * 0.02 = 0.22 s.
  world.RunFrames(10, 0.02f);
  const float atPause = s->time();
  EXPECT_NEAR(atPause, 0.22f, 1e-4f);
  s->Pause();
  world.RunFrames(10, 0.02f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  EXPECT_TRUE(Voice(s).paused);
  // Ten more frames have passed, yet the clock must stand exactly where it was when Pause was
  // called.
  EXPECT_FLOAT_EQ(s->time(), atPause);

  s->UnPause();
  world.RunFrames(5, 0.02f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FALSE(Voice(s).paused);
  // Five frames after the pause add 0.1 s. Counting the paused frames as well would add 0.3 s.
  EXPECT_NEAR(s->time(), atPause + 0.1f, 1e-4f);

  s->Stop();
  Frame();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0);
  // Queried directly because having no voice is the expected answer, which the Voice helper would
  // report as a failure.
  AudioVoiceState none;
  EXPECT_FALSE(audio().QueryVoice(*s, none));
  EXPECT_EQ(audio().deviceVoiceCount(), 0);
}

TEST_P(AudioSourceTest, ClipEndsAfterItsDurationAtItsPitchUnlessLooping) {
  struct Case {
    const char* name;
    bool loop;
    float pitch;
    int endFrame;  // the frame of 0.02 s, counted from the Play call, in which it ends
  };
  // Each frame uses up 0.02 s times the pitch. At pitch 1 a 0.5 s clip takes 25 frames, and at 0.5
  // it takes 50.
  const Case cases[] = {
      {"half second", false, 1.0f, 25},
      {"twice as fast", false, 2.0f, 13},  // 0.48 s of clip after 12 frames, 0.52 after 13
      {"half as fast", false, 0.5f, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource* s = MakeSource(ClipOf(0.5f), c.loop, c.name);
    s->pitch = c.pitch;
    s->Play();
    // Stops one frame short of the end, so the next single frame catches both ending too early and
    // ending too late.
    world.RunFrames(c.endFrame - 1, 0.02f);
    EXPECT_TRUE(s->isPlaying());
    Frame();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio().deviceVoiceCount(), 0) << "the device voice goes back to the pool";
  }

  AudioSource* looped = MakeSource(ClipOf(0.5f), true, "looped");
  looped->Play();
  world.RunFrames(40, 0.02f);  // 0.8 s into a 0.5 s loop
  EXPECT_TRUE(looped->isPlaying());
  // The clock wraps instead of growing: 0.8 s less one full pass of 0.5 s leaves 0.3 s.
  EXPECT_NEAR(looped->time(), 0.3f, 1e-4f);
  EXPECT_TRUE(Voice(looped).loop);
}

// Properties are changed while the sound plays, without another Play call, so the frame update
// itself must carry them to the voice.
TEST_P(AudioSourceTest, VolumePitchAndMuteReachTheDeviceEveryFrame) {
  AudioSource* s = MakeSource(ClipOf(10), true);
  s->volume = 0.4f;
  s->pitch = 1.3f;
  s->Play();
  Frame();
  EXPECT_NEAR(Voice(s).gain, 0.4f, 1e-5f);
  EXPECT_NEAR(Voice(s).pitch, 1.3f, 1e-5f);
  EXPECT_EQ(Voice(s).clip, s->clip.get());

  s->volume = 0.9f;
  s->pitch = 0.75f;
  Frame();
  EXPECT_NEAR(Voice(s).gain, 0.9f, 1e-5f);
  EXPECT_NEAR(Voice(s).pitch, 0.75f, 1e-5f);

  // The listener volume multiplies the source volume: 0.9 * 0.5 = 0.45.
  AudioListener::SetVolume(0.5f);
  Frame();
  EXPECT_NEAR(Voice(s).gain, 0.45f, 1e-5f);
  s->mute = true;
  Frame();
  EXPECT_FLOAT_EQ(Voice(s).gain, 0);
  s->mute = false;
  s->volume = 7;  // out of range: full volume, no more
  Frame();
  // The volume of 7 is limited to 1 before the listener volume applies, which gives 0.5 and not
  // 3.5.
  EXPECT_NEAR(Voice(s).gain, 0.5f, 1e-5f);
  // Without a listener nothing is heard, but the sound keeps its place.
  listener->SetEnabled(false);
  Frame();
  EXPECT_FLOAT_EQ(Voice(s).gain, 0);
  EXPECT_TRUE(s->isPlaying());
}

TEST_P(AudioSourceTest, PlayOnAwakeStartsOnEveryEnableAndDisablingStops) {
  // The horn pattern: the source sounds exactly while it is enabled.
  auto* g = GameObject::Create("horn");
  // The component wakes inside this call, when it has no clip yet. Its automatic start therefore
  // has to wait until the clip assigned below is there.
  auto* horn = g->AddComponent<AudioSource>();
  horn->clip = ClipOf(1);  // set after the component woke, as code-built objects do
  horn->loop = true;
  Frame();
  EXPECT_TRUE(horn->isPlaying());
  // The delayed start counts as one play, and later frames must not start it again.
  EXPECT_EQ(horn->playCount(), 1);
  world.RunFrames(10, 0.02f);

  horn->SetEnabled(false);
  // The source reports the stop at once, but the device voice is released only by the next frame.
  EXPECT_FALSE(horn->isPlaying());
  Frame();
  EXPECT_EQ(audio().deviceVoiceCount(), 0);

  horn->SetEnabled(true);
  // The clip is already in place this time, so playback begins with the call itself and needs no
  // frame.
  EXPECT_TRUE(horn->isPlaying());
  EXPECT_FLOAT_EQ(horn->time(), 0) << "enabling again starts from the top";
  g->SetActive(false);
  EXPECT_FALSE(horn->isPlaying());

  auto* quiet = MakeSource(ClipOf(1));
  quiet->gameObject()->SetActive(false);
  quiet->gameObject()->SetActive(true);
  Frame();
  EXPECT_FALSE(quiet->isPlaying()) << "playOnAwake off";
}

TEST_P(AudioSourceTest, OneShotsOverlapTheClipAndEachOther) {
  AudioSource* s = MakeSource(ClipOf(1), false);
  s->Play();
  auto click = ClipOf(0.1f, "click");
  // Started one frame before the second click, so the two must end one frame apart.
  s->PlayOneShot(click, 0.5f);
  Frame();
  s->PlayOneShot(click);
  Frame();
  EXPECT_EQ(s->oneShotCount(), 2);
  // Overlapping sounds each need a voice of their own: one for the clip and two for the clicks.
  EXPECT_EQ(audio().deviceVoiceCount(), 3);
  EXPECT_EQ(s->playCount(), 1) << "one-shots leave the clip alone";

  world.RunFrames(3, 0.02f);  // the first click has run its 0.1 s, the second 0.08 s
  EXPECT_EQ(s->oneShotCount(), 1);
  // The second click reaches its 0.1 s here. The clip has run only 0.12 s of its second and
  // carries on alone.
  Frame();
  EXPECT_EQ(s->oneShotCount(), 0);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(audio().deviceVoiceCount(), 1);

  s->PlayOneShot(click);
  s->Stop();
  EXPECT_EQ(s->oneShotCount(), 0) << "Stop ends one-shots too";
  EXPECT_FALSE(s->isPlaying());

  // A one-shot alone makes the source play.
  s->PlayOneShot(click);
  // True straight away, before any frame and without a call to Play.
  EXPECT_TRUE(s->isPlaying());
  Debug::SetStderrSink(false);
  // A null clip adds no one-shot and does not disturb the one already running.
  s->PlayOneShot(nullptr);
  Debug::SetStderrSink(true);
  EXPECT_EQ(s->oneShotCount(), 1);
}

TEST_P(AudioSourceTest, ListenerPauseHoldsEverySoundButThoseThatIgnoreIt) {
  AudioSource* music = MakeSource(ClipOf(10), true, "music");
  AudioSource* menuClick = MakeSource(ClipOf(10), true, "menu");
  menuClick->ignoreListenerPause = true;
  music->Play();
  menuClick->Play();
  world.RunFrames(5, 0.02f);

  AudioListener::SetPause(true);
  EXPECT_TRUE(AudioListener::pause());
  // Both clocks are read after the pause is set and before any frame, so they mark where each
  // sound stood when it took effect.
  const float musicAt = music->time(), menuAt = menuClick->time();
  world.RunFrames(10, 0.02f);
  EXPECT_TRUE(Voice(music).paused);
  EXPECT_FALSE(Voice(menuClick).paused);
  EXPECT_FLOAT_EQ(music->time(), musicAt);
  EXPECT_NEAR(menuClick->time(), menuAt + 0.2f, 1e-4f);
  // A sound started during the pause waits for it to end.
  AudioSource* late = MakeSource(ClipOf(10), true, "late");
  late->Play();
  Frame();
  // The pause holds the clock at zero even though Play was accepted, so the sound later begins
  // from its start.
  EXPECT_FLOAT_EQ(late->time(), 0);

  AudioListener::SetPause(false);
  world.RunFrames(5, 0.02f);
  EXPECT_FALSE(Voice(music).paused);
  EXPECT_NEAR(music->time(), musicAt + 0.1f, 1e-4f);
  EXPECT_TRUE(Voice(late).playing);
}

// Gain is the minimum distance over the distance, with the distance held between the two limits: 2
// / 8 = 0.25 at 8 units, and 2 / 20 = 0.1 for anything past 20. The blend mixes this with full
// gain, so half of 0.25 and half of 1 make 0.625.
TEST_P(AudioSourceTest, PositionedSoundsFadeWithDistanceAndPanAroundTheListener) {
  struct Case {
    const char* name;
    Vector3 sourceAt;
    float blend;
    float gain;
    // Given in the listener's own axes, x to the right and z ahead. A flat sound has a zero
    // vector, and a half blend lies midway between ahead and the true direction.
    Vector3 direction;
  };
  // Listener at the origin looking along +Z; minDistance 2, maxDistance 20.
  const Case cases[] = {
      {"inside min distance", {0, 0, 1}, 1, 1.0f, {0, 0, 1}},
      {"four times min distance, right", {8, 0, 0}, 1, 0.25f, {1, 0, 0}},
      {"beyond max distance", {0, 0, -100}, 1, 0.1f, {0, 0, -1}},
      {"flat sound ignores position", {8, 0, 0}, 0, 1.0f, {0, 0, 0}},
      {"half positioned", {8, 0, 0}, 0.5f, 0.625f, glm::normalize(Vector3(0.5f, 0, 0.5f))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource* s = MakeSource(ClipOf(10), true, c.name);
    s->spatialBlend = c.blend;
    s->minDistance = 2;
    s->maxDistance = 20;
    s->transform()->SetPosition(c.sourceAt);
    s->Play();
    Frame();
    AudioVoiceState v = Voice(s);
    EXPECT_NEAR(v.gain, c.gain, 1e-4f);
    EXPECT_NEAR(v.direction.x, c.direction.x, 1e-4f);
    EXPECT_NEAR(v.direction.y, c.direction.y, 1e-4f);
    EXPECT_NEAR(v.direction.z, c.direction.z, 1e-4f);
    // Gives the voice back, so earlier rows do not hold voices while later ones run.
    s->Stop();
  }

  // The listener follows its object: turned to face +X, a sound at +X is ahead.
  AudioSource* s = MakeSource(ClipOf(10), true, "ahead");
  s->spatialBlend = 1;
  s->transform()->SetPosition({5, 0, 0});
  s->Play();
  listener->transform()->SetRotation(Quat::Euler(0, 90, 0));
  Frame();
  EXPECT_NEAR(Voice(s).direction.z, 1, 1e-4f);
  // The listener faces +X, so its right side points along -Z. Standing one unit further along +Z
  // puts the source exactly there.
  listener->transform()->SetPosition({5, 0, 1});
  Frame();
  EXPECT_NEAR(Voice(s).direction.x, 1, 1e-4f) << "now it is to the right";
}

TEST_P(AudioSourceTest, TheMostRecentlyEnabledListenerIsTheEars) {
  auto* other = GameObject::Create("cab camera")->AddComponent<AudioListener>();
  other->transform()->SetPosition({100, 0, 0});
  EXPECT_TRUE(other->isCurrent());
  EXPECT_FALSE(listener->isCurrent());
  AudioSource* s = MakeSource(ClipOf(10), true);
  s->spatialBlend = 1;
  s->Play();
  Frame();
  // The source is at the origin, 100 units from the new listener, which gives 1 / 100. The first
  // listener stands on the source and would give 1.
  EXPECT_NEAR(Voice(s).gain, 0.01f, 1e-4f);
  // Disabling the current listener hands the role back to the one enabled before it.
  other->SetEnabled(false);
  Frame();
  EXPECT_TRUE(listener->isCurrent());
  EXPECT_NEAR(Voice(s).gain, 1.0f, 1e-4f);
}

// The frame after the refused call shows that the request was dropped and not kept for later. The
// log handler is removed before its vector goes away.
TEST_P(AudioSourceTest, PlayingADisabledSourceWarnsAndDoesNothing) {
  AudioSource* s = MakeSource(ClipOf(1));
  s->SetEnabled(false);
  std::vector<std::string> warnings;
  int id = Debug::AddLogHandler([&](const std::string& m, const std::string&, LogType t) {
    if (t == LogType::Warning) warnings.push_back(m);
  });
  Debug::SetStderrSink(false);
  s->Play();
  Debug::SetStderrSink(true);
  Debug::RemoveLogHandler(id);
  Frame();
  EXPECT_FALSE(s->isPlaying());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("disabled audio source"), std::string::npos);
}

// Covers the clip and a one-shot together, since each holds a voice that has to be returned. The
// second count makes sure the system forgets the sounds too, not only the device.
TEST_P(AudioSourceTest, RemovedSourceFreesItsDeviceVoice) {
  AudioSource* s = MakeSource(ClipOf(10), true);
  s->Play();
  s->PlayOneShot(ClipOf(5));
  Frame();
  EXPECT_EQ(audio().deviceVoiceCount(), 2);
  Object::Destroy(s->gameObject());
  Frame();
  EXPECT_EQ(audio().deviceVoiceCount(), 0);
  EXPECT_EQ(audio().voiceCount(), 0);
}

// The lambda gives each run a readable suffix in place of an index, so a failure names its
// backend.
INSTANTIATE_TEST_SUITE_P(Backends, AudioSourceTest, ::testing::Values(AudioBackendKind::Null, AudioBackendKind::OpenAL),
                         [](const auto& info) { return info.param == AudioBackendKind::Null ? "Null" : "OpenAL"; });

// Device-independent behaviour of the audio system.
class AudioSystemTest : public ::testing::Test {
 protected:
  // Automatic play is switched off before the first frame, so the explicit Play is the only start.
  // Looping keeps the sound alive for as long as the test needs.
  AudioSource* Playing(float seconds, const std::string& name) {
    auto* g = GameObject::Create(name);
    auto* s = g->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->loop = true;
    s->clip = ClipOf(seconds);
    s->Play();
    return s;
  }
  World world;
};

TEST_F(AudioSystemTest, SoundsBeyondTheDeviceVoicesWaitAndJoinInWhereTheyWouldBe) {
  AudioSystem& audio = world.Service<AudioSystem>();
  // With room for two voices, the third source started is the one left waiting.
  audio.UseBackend(std::make_unique<NullAudioBackend>(2));
  GameObject::Create("camera")->AddComponent<AudioListener>();
  AudioSource* a = Playing(10, "a");
  Playing(10, "b");
  AudioSource* c = Playing(10, "c");
  Debug::SetStderrSink(false);
  world.RunFrame(0.02f);
  Debug::SetStderrSink(true);
  AudioVoiceState v;
  EXPECT_FALSE(audio.QueryVoice(*c, v));
  EXPECT_TRUE(c->isPlaying()) << "the clock runs while it waits";
  world.RunFrames(10, 0.02f);
  // Frees a voice for the waiting source, which can take it only when the next frame runs.
  a->Stop();
  world.RunFrame(0.02f);
  ASSERT_TRUE(audio.QueryVoice(*c, v));
  // Twelve frames have passed since Play, so the voice starts 0.24 s in. Starting it from the
  // beginning would give an offset near zero.
  EXPECT_NEAR(v.offset, 0.24f, 1e-4f);
}

TEST_F(AudioSystemTest, SwitchingDeviceKeepsSoundsWhereTheyAre) {
  AudioSystem& audio = world.Service<AudioSystem>();
  GameObject::Create("camera")->AddComponent<AudioListener>();
  AudioSource* s = Playing(10, "motor");
  world.RunFrames(11, 0.02f);
  // Voices on the old device are lost, so the next frame must start a new one from the source's
  // clock: 12 * 0.02 = 0.24 s.
  audio.UseBackend(AudioBackendKind::Null);
  EXPECT_TRUE(audio.isNullBackend());
  world.RunFrame(0.02f);
  AudioVoiceState v;
  ASSERT_TRUE(audio.QueryVoice(*s, v));
  EXPECT_NEAR(v.offset, 0.24f, 1e-4f);
  EXPECT_TRUE(v.playing);
}

TEST_F(AudioSystemTest, EnvironmentSelectsTheNullDevice) {
  // Must be set before the default backend is requested, as that is when it takes effect. Clearing
  // it straight afterwards keeps it from reaching later tests.
  setenv("ZELV_AUDIO", "null", 1);
  world.Service<AudioSystem>().UseBackend(AudioBackendKind::Default);
  unsetenv("ZELV_AUDIO");
  EXPECT_STREQ(world.Service<AudioSystem>().backendName(), "null");
}

TEST_F(AudioSystemTest, GameTimeScaleDoesNotStopSounds) {
  GameObject::Create("camera")->AddComponent<AudioListener>();
  AudioSource* s = Playing(10, "s");
  world.RunFrame(0.02f);
  Time::SetTimeScale(0);
  world.RunFrames(10, 0.02f);
  // Ten of the eleven frames ran with game time stopped and still count, so sound clocks follow
  // the unscaled frame time.
  EXPECT_NEAR(s->time(), 0.22f, 1e-4f);
}

}  // namespace
}  // namespace zelv
