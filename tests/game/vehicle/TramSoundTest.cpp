// The motor's pitch and loudness against speed, the horn, and every sound source
// following its volume group's setting.
#include <gtest/gtest.h>

#include "engine/audio/SoundSynth.h"
#include "game/storage/FilePrefs.h"
#include "game/vehicle/CollectorSound.h"
#include "game/vehicle/RollingSound.h"
#include "game/vehicle/TramSound.h"
#include "game/vehicle/TrollVolume.h"
#include "tests/game/vehicle/CarBuilder.h"

namespace zelv {
namespace {

using testing::Car;
using testing::CarPlan;

// `motor` and `horn` point at the sources of the car made last, so a test with two cars must copy
// them before its second MakeCar.
class TramSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A volume left in storage would break the checks that an absent setting is silent, so the
    // keys go both before and after each test.
    FilePrefs::DeleteKeysBySubstring("Volume_");
    line = testing::StraightSegment("Line", 200, 5);
  }
  void TearDown() override {
    FilePrefs::DeleteKeysBySubstring("Volume_");
    Input::system().ClearAll();
  }
  void Frame(int n = 1) { world.RunFrames(n, 0.02f); }
  // A car named after its model with a motor and a horn source, like the templates.
  Car MakeCar(const std::string& model, bool player) {
    CarPlan plan;
    plan.name = model;
    plan.route = line;
    Car c = testing::BuildCar(plan);
    c.tram->gameObject()->name = model;
    c.tram->playerHere = player;
    GameObject* m = GameObject::Create("MotorSound", c.tram->transform());
    motor = m->AddComponent<AudioSource>();
    motor->clip = SoundSynth::MotorHum();
    motor->loop = true;
    motor->playOnAwake = false;
    GameObject* h = GameObject::Create("HornSound", c.tram->transform());
    horn = h->AddComponent<AudioSource>();
    horn->loop = true;
    // The horn starts disabled, so finding it enabled later means that something switched it on.
    horn->SetEnabled(false);
    c.tram->tramSound.tramSound = motor;
    c.tram->tramSound.bell = horn;
    return c;
  }
  // Holds the car's commanded speed for a frame (the bogies are left standing).
  void Drive(Car& c, float v) {
    c.tram->speed = v;
    c.tram->move.railsEnd = false;
    Frame();
    c.tram->speed = v;
  }
  World world;
  WaypointContainer* line = nullptr;
  AudioSource* motor = nullptr;
  AudioSource* horn = nullptr;
};

TEST_F(TramSoundTest, MotorPitchAndVolumeFollowTheSpeed) {
  // Two ramps start at 0.35 m/s: loudness is full at 1, pitch at 5. At 0.675 the loudness is 0.325
  // / 0.65 = 0.5, while the pitch has risen by only 0.325 / 4.65 of its range. 2.675 is the middle
  // of the pitch ramp, hence 1.0.
  struct Case {
    float speed, pitch, volume;
  } cases[] = {
      {0, 0.75f, 0},           {0.35f, 0.75f, 0},    {0.675f, 0.75f + 0.5f * 0.325f / 4.65f, 0.5f},
      {1, 0.75f + 0.5f * 0.65f / 4.65f, 1}, {2.675f, 1.0f, 1}, {5, 1.25f, 1}, {9, 1.25f, 1},
      // Backwards the motor works as hard as forwards.
      {-2.675f, 1.0f, 1},      {-0.675f, 0.75f + 0.5f * 0.325f / 4.65f, 0.5f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(TramSound::PitchAt(c.speed, 0.75f, 1.25f), c.pitch, 1e-5) << c.speed;
    EXPECT_NEAR(TramSound::LoudnessAt(c.speed), c.volume, 1e-5) << c.speed;
  }
  // In a running car, with the model's volume setting capping the loudness.
  FilePrefs::SetFloat("Volume_T3SU", 0.4f);
  Car car = MakeCar("T3SU", true);
  car.tram->animParts.pantUp = true;
  car.Start();
  Frame(2);
  for (float v : {0.675f, 1.0f, 6.0f}) {
    // The speed is set and the sounds updated with no frame between, so no driving step can change
    // the speed first. At 0.675 the volume is 0.4 x 0.5 = 0.2; from 1 upwards it stays at 0.4.
    car.tram->speed = v;
    car.tram->tramSound.UpdateSounds();
    EXPECT_NEAR(motor->volume, 0.4f * TramSound::LoudnessAt(v), 1e-5) << v;
    EXPECT_NEAR(motor->pitch, TramSound::PitchAt(v, 0.75f, 1.25f), 1e-5) << v;
    EXPECT_TRUE(motor->isPlaying());
  }
}

TEST_F(TramSoundTest, OnlyThePlayersMotorRunsAndItsHornSoundsWhileHeld) {
  FilePrefs::SetFloat("Volume_LMLVS", 1);
  Car other = MakeCar("LMLVS", false);
  // Kept now, because the next MakeCar points the fixture's fields at the other car's sources.
  AudioSource* otherMotor = motor;
  AudioSource* otherHorn = horn;
  Car mine = MakeCar("LMLVS", true);
  other.Start();
  mine.Start();
  otherHorn->SetEnabled(true);  // however it was switched on, the other car's horn is not touched
  otherMotor->SetEnabled(true);
  Frame();
  EXPECT_FALSE(otherMotor->enabled()) << "another car's motor goes off every fixed step";
  EXPECT_TRUE(otherHorn->enabled());
  EXPECT_TRUE(motor->enabled());
  EXPECT_FALSE(horn->enabled());
  // Only the press is queued. The key counts as down until its release is queued, so the three
  // frames further on test holding without any new event.
  Input::system().QueueKey(KeyCode::H, true);
  Frame();
  EXPECT_TRUE(horn->enabled());
  Frame(3);
  EXPECT_TRUE(horn->enabled()) << "held";
  Input::system().QueueKey(KeyCode::H, false);
  Frame();
  EXPECT_FALSE(horn->enabled());
  Input::system().QueueVirtualButton("Horn", true);
  Frame();
  EXPECT_TRUE(horn->enabled()) << "the on-screen horn button";
  Input::system().QueueVirtualButton("Horn", false);
  Frame();
  EXPECT_FALSE(horn->enabled());
  // The player moves on: this motor stops, the other one starts.
  mine.tram->playerHere = false;
  // Both flags change before the frame runs, so the fixed step sees exactly one player's car.
  other.tram->playerHere = true;
  Frame();
  EXPECT_FALSE(motor->enabled());
  EXPECT_TRUE(otherMotor->enabled());
}

TEST_F(TramSoundTest, VolumeSettingsReachTheSourcesWithinTwoFramesAndAbsentOnesAreSilent) {
  Car car = MakeCar("ZiU-9", true);
  car.Start();
  Frame();
  EXPECT_EQ(car.tram->tramSound.globalVolume, 0) << "no setting stored: silent";
  EXPECT_EQ(horn->volume, 0);
  EXPECT_EQ(car.doorSound->volume, 0);
  // From the second row on, each row changes one value and repeats the others, so a source that
  // followed another group's key would show up as a wrong volume.
  struct Case {
    float motor, horn, doors;
  } cases[] = {{0.75f, 1, 1}, {0.2f, 1, 1}, {0.2f, 0.3f, 1}, {0.2f, 0.3f, 0.6f}};
  for (const Case& c : cases) {
    FilePrefs::SetFloat("Volume_ZiU-9", c.motor);
    FilePrefs::SetFloat("Volume_Horn", c.horn);
    FilePrefs::SetFloat("Volume_Doors", c.doors);
    Frame(2);
    EXPECT_FLOAT_EQ(car.tram->tramSound.globalVolume, c.motor);
    EXPECT_FLOAT_EQ(horn->volume, c.horn);
    EXPECT_FLOAT_EQ(car.doorSound->volume, c.doors);
  }
}

TEST_F(TramSoundTest, NumberedCopiesOfAModelFollowTheModelsVolume) {
  // The maps and the spawner name each car "<model> (<n>)"; the sound screen stores one
  // volume per model.
  Car car = MakeCar("T3SU (4)", true);
  car.Start();
  // Stored after the car has started and under the bare model name: the running car has to pick it
  // up without its " (4)".
  FilePrefs::SetFloat("Volume_T3SU", 0.6f);
  Frame(2);
  EXPECT_FLOAT_EQ(car.tram->tramSound.globalVolume, 0.6f);
  // Only a space and a bracketed number at the very end are cut, and only once: "A (1) (2)" keeps
  // its "(1)". Letters, empty brackets or text after the bracket leave the name whole.
  struct Case {
    const char* object;
    const char* model;
  } cases[] = {{"T3SU (0)", "T3SU"}, {"ZiU-9 (10)", "ZiU-9"}, {"MTV-82", "MTV-82"}, {"605 (x)", "605 (x)"},
               {"Bus ()", "Bus ()"}, {"Tram (2) old", "Tram (2) old"}, {"A (1) (2)", "A (1)"}};
  for (const Case& c : cases) EXPECT_EQ(TramSound::ModelName(c.object), c.model) << c.object;
}

TEST_F(TramSoundTest, TrollVolumeKeepsEachGroupAtItsSetting) {
  // The Engine group takes its key from the object's name, here "Bus"; the other groups have fixed
  // keys that ignore the name.
  struct Case {
    const char* object;
    TrollVolumeType type;
    const char* key;
  } cases[] = {
      {"Bus", TrollVolumeType::Engine, "Volume_Bus"},          {"Door", TrollVolumeType::Doors, "Volume_Doors"},
      {"Horn", TrollVolumeType::Horn, "Volume_Horn"},          {"Click", TrollVolumeType::Interface, "Volume_Interface"},
      {"Switch", TrollVolumeType::Switch, "Volume_Switch"},    {"Air", TrollVolumeType::Compessor, "Volume_Compressor"},
  };
  std::vector<TrollVolume*> volumes;
  for (const Case& c : cases) {
    FilePrefs::SetFloat(c.key, 0.5f);
    GameObject* g = GameObject::Create(c.object);
    // Inactive while it is put together, so that the type is already set when the component wakes
    // and chooses its key.
    g->SetActive(false);
    g->AddComponent<AudioSource>();
    auto* v = g->AddComponent<TrollVolume>();
    v->type = c.type;
    g->SetActive(true);
    EXPECT_EQ(v->SettingKey(), c.key);
    EXPECT_FLOAT_EQ(v->audioSource->volume, 0.5f) << c.key << ": set when created";
    volumes.push_back(v);
  }
  Frame();
  for (size_t i = 0; i < volumes.size(); ++i) {
    // Each group gets its own value, 0.1 to 0.6, so a source reading a neighbour's key cannot
    // pass.
    FilePrefs::SetFloat(cases[i].key, 0.1f * static_cast<float>(i + 1));
    Frame(2);
    EXPECT_FLOAT_EQ(volumes[i]->audioSource->volume, 0.1f * static_cast<float>(i + 1)) << cases[i].key;
  }
  // A change made while the source's object was off counts when it comes back.
  volumes[0]->gameObject()->SetActive(false);
  FilePrefs::SetFloat("Volume_Bus", 0.9f);
  Frame();
  volumes[0]->gameObject()->SetActive(true);
  // No frame runs after the object is switched on, so the activation itself must have read the new
  // 0.9.
  EXPECT_FLOAT_EQ(volumes[0]->audioSource->volume, 0.9f);
  FilePrefs::DeleteKey("Volume_Interface");
  Frame(2);
  EXPECT_EQ(volumes[3]->audioSource->volume, 0) << "an absent setting reads 0";
}

TEST_F(TramSoundTest, WheelsRollWithTheAppliedSpeedAndTheCollectorSoundsWhenItMoves) {
  // Loudness rises faster than the speed: 1.75 is a quarter of the full speed 7, yet gives 0.5,
  // the square root of 0.25. Pitch climbs in a straight line from 0.55 and is capped at 1.5 from
  // 12 m/s, so 20 gives 1.5. The sign of the speed does not matter.
  struct Case {
    float speed, loudness, pitch;
  } cases[] = {{0, 0, 0.55f}, {1.75f, 0.5f, 0.55f + 0.95f * 1.75f / 12}, {7, 1, 0.55f + 0.95f * 7 / 12},
               {-7, 1, 0.55f + 0.95f * 7 / 12}, {20, 1, 1.5f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(RollingSound::LoudnessAt(c.speed, 7), c.loudness, 1e-5) << c.speed;
    EXPECT_NEAR(RollingSound::PitchAt(c.speed, 0.55f, 1.5f, 12), c.pitch, 1e-5) << c.speed;
  }
  FilePrefs::SetFloat("Volume_T3SU", 0.8f);
  // Not the player's car: unlike the motor, the wheels must be heard on it too.
  Car car = MakeCar("T3SU", false);
  GameObject* wheels = GameObject::Create("RollingSound", car.tram->transform());
  auto* source = wheels->AddComponent<AudioSource>();
  source->clip = SoundSynth::RailRolling();
  source->loop = true;
  source->playOnAwake = false;
  auto* rolling = wheels->AddComponent<RollingSound>();
  rolling->fullSpeed = 7;
  auto* pantSource = car.pant->gameObject()->AddComponent<AudioSource>();
  pantSource->clip = SoundSynth::PantographClunk();
  pantSource->playOnAwake = false;
  car.pant->gameObject()->AddComponent<CollectorSound>();
  // Raised before Start, so the collector sound first meets the pantograph already up and has no
  // change to report.
  car.tram->animParts.pantUp = true;
  car.Start();
  Frame(3);
  EXPECT_FALSE(source->isPlaying()) << "a standing car is silent";
  EXPECT_EQ(pantSource->oneShotCount(), 0) << "the state the car starts in makes no sound";
  car.tram->normalSpeed = 7;
  // Called directly, so that it reads the speed set by hand before a frame can work out another
  // one.
  rolling->FixedUpdate();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->volume, 0.8f, 1e-5) << "the model's volume at full speed";
  // One change of state must give one clunk, counted after a single frame.
  car.tram->animParts.PantUpDown();
  Frame();
  EXPECT_EQ(pantSource->oneShotCount(), 1);
}

}  // namespace
}  // namespace zelv
