/*
 * Checks how sound clips are decoded from WAV bytes, loaded by path or name, made on demand, and
 * synthesised by name. Malformed and unusual files are put together by hand, so a mistake shared
 * by the encoder and decoder cannot hide itself. The file tests point the process-wide assets path
 * at a folder of their own and put the old path back afterwards. Failures are checked through the
 * error text or the log as well as through the empty result, because a clip can be refused for the
 * wrong reason.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSynth.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"

namespace zelv {
namespace {

// Builds WAV files byte by byte, independently of the encoder under test.
struct WavBytes {
  // Helpers append here in call order and return the same object, so a chain reads like the file
  // layout. Nothing is computed afterwards: sizes and padding are whatever the caller wrote.
  std::vector<uint8_t> b;
  // Copies exactly four characters and no terminator, so short chunk names need their trailing
  // space, as in "fmt ".
  WavBytes& Tag(const char* t) {
    b.insert(b.end(), t, t + 4);
    return *this;
  }
  // Lowest byte first, as RIFF stores numbers: 44100 is 0xAC44 and becomes 44 AC 00 00.
  WavBytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  // Also carries signed samples by their bit pattern: -1000 cast to uint16_t is 0xFC18 and is
  // stored as 18 FC.
  WavBytes& U16(uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  WavBytes& Bytes(std::vector<uint8_t> v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
  }
  WavBytes& Header() { return Tag("RIFF").U32(0).Tag("WAVE"); }  // RIFF size is not trusted
  // Writes the plain 16-byte format body. The frame size is derived from the arguments: 2 channels
  // of 8 bits give 2 bytes, so 8000 Hz gives 16000 bytes per second.
  WavBytes& Fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
    uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return Tag("fmt ").U32(16).U16(format).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits);
  }
};

// The extensible format body adds up to its declared 40 bytes: 16 common ones, 2 for the extension
// size, and the 22 that size announces (2 + 4 + 2 + 14).
TEST(WavTest, ReadsPcmLayouts) {
  // 8-bit stereo: unsigned samples around 128.
  auto stereo8 = WavBytes().Header().Fmt(1, 2, 8000, 8).Tag("data").U32(4).Bytes({128, 255, 0, 192});
  // 16-bit mono behind an odd-sized chunk the reader must skip with its padding byte.
  auto mono16 = WavBytes()
                    .Header()
                    .Tag("LIST").U32(3).Bytes({'a', 'b', 'c', 0})
                    .Fmt(1, 1, 44100, 16)
                    .Tag("data").U32(6).U16(0x7fff).U16(0x8000).U16(5);
  // Extensible header naming PCM in its sub-format.
  auto extensible = WavBytes().Header().Tag("fmt ").U32(40).U16(0xFFFE).U16(1).U32(22050).U32(44100).U16(2).U16(16)
                        .U16(22).U16(16).U32(4).U16(1).Bytes(std::vector<uint8_t>(14, 0))
                        .Tag("data").U32(4).U16(1000).U16(static_cast<uint16_t>(-1000));
  // The frame count is per channel while samples are interleaved, so the stereo case has 2 frames
  // but 4 samples.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int channels, frequency, frames;
    std::vector<int16_t> samples;
  };
  // Eight-bit values are centred and then scaled to 16 bits: 255 becomes (255 - 128) << 8 = 32512,
  // and 0 becomes -32768.
  const Case cases[] = {
      {"8-bit stereo", stereo8.b, 2, 8000, 2, {0, 127 << 8, -128 << 8, 64 << 8}},
      {"16-bit mono after a padded chunk", mono16.b, 1, 44100, 3, {32767, -32768, 5}},
      {"extensible", extensible.b, 1, 22050, 2, {1000, -1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto clip = AudioClip::DecodeWAV(c.bytes, "x", &error);
    // Has to be an assertion that ends the test, since the lines below dereference the clip.
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), c.frequency);
    EXPECT_EQ(clip->samples(), c.frames);
    EXPECT_EQ(clip->data(), c.samples);
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.frames) / c.frequency);
  }
}

// Each row damages one aspect of a file and looks for a phrase particular to that damage. A row
// that failed at some earlier check would give another message and be noticed.
TEST(WavTest, RejectsBrokenAndUnsupportedFiles) {
  auto good = WavBytes().Header().Fmt(1, 1, 8000, 16).Tag("data").U32(8).U16(1).U16(2).U16(3).U16(4).b;
  auto truncated = good;
  // The whole file is 52 bytes, 44 of headers and 8 of samples. Cutting 3 leaves 5 sample bytes
  // where the data chunk still announces 8.
  truncated.resize(truncated.size() - 3);
  auto cutInHeader = good;
  // The format body starts at byte 20 and needs 16 bytes, so a cut at 30 leaves only 10 of them.
  cutInHeader.resize(30);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* why;
  };
  const Case cases[] = {
      {"samples cut short", truncated, "truncated"},
      {"cut inside the format chunk", cutInHeader, "truncated"},
      {"not a wave file", WavBytes().Tag("OggS").U32(0).Tag("WAVE").b, "not a RIFF/WAVE"},
      {"empty", {}, "not a RIFF/WAVE"},
      {"float samples", WavBytes().Header().Fmt(3, 1, 8000, 32).Tag("data").U32(4).U32(0).b, "PCM only"},
      {"24-bit", WavBytes().Header().Fmt(1, 1, 8000, 24).Tag("data").U32(3).Bytes({1, 2, 3}).b, "24-bit"},
      {"six channels", WavBytes().Header().Fmt(1, 6, 8000, 16).Tag("data").U32(12).Bytes(std::vector<uint8_t>(12)).b,
       "6 channels"},
      {"no data chunk", WavBytes().Header().Fmt(1, 1, 8000, 16).b, "no data chunk"},
      {"no format chunk", WavBytes().Header().Tag("data").U32(2).U16(0).b, "no format chunk"},
      {"no samples", WavBytes().Header().Fmt(1, 1, 8000, 16).Tag("data").U32(0).b, "no samples"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(AudioClip::DecodeWAV(c.bytes, "door", &error));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(error.rfind("door: ", 0), 0u) << "the message names the clip";
  }
}

class ClipFilesTest : public ::testing::Test {
 protected:
  // The current path must be read before it is replaced, or TearDown would have nothing to
  // restore. Creating the inner folder creates the outer one too, and folders that already exist
  // are accepted.
  void SetUp() override {
    dir = std::filesystem::path(Application::persistentDataPath()) / "clip-assets";
    std::filesystem::create_directories(dir / "sounds");
    oldAssets = Application::assetsPath();
    Application::SetAssetsPath(dir.string());
  }
  void TearDown() override { Application::SetAssetsPath(oldAssets); }
  // The temporary stream closes at the end of the statement, so the bytes are on disk before a
  // test reads them back. Binary mode keeps byte 10 from being expanded on platforms that
  // translate line ends. The parent folder must already exist.
  void Write(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::filesystem::path dir;
  std::string oldAssets;
};

// A clip encoded and read back must match sample for sample, including both 16-bit extremes. The
// name comes from the file name without folder or extension.
TEST_F(ClipFilesTest, LoadsFilesAndNamesTheFileInErrors) {
  AudioClip original("bell", 2, 11025, {1, -1, 300, -300, 32767, -32768});
  Write(dir / "bell.wav", original.EncodeWAV());
  std::string error;
  auto clip = AudioClip::LoadWAV((dir / "bell.wav").string(), &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name, "bell");
  EXPECT_EQ(clip->data(), original.data());
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 11025);

  auto bytes = original.EncodeWAV();
  // One missing byte is enough to fail: the last sample is left with only half of its two bytes.
  bytes.resize(bytes.size() - 1);
  Write(dir / "cut.wav", bytes);
  EXPECT_FALSE(AudioClip::LoadWAV((dir / "cut.wav").string(), &error));
  EXPECT_NE(error.find("cut.wav"), std::string::npos) << error;
  EXPECT_NE(error.find("truncated"), std::string::npos) << error;
  // No test here may write this name, because TearDown leaves files in the folder and the open has
  // to fail.
  EXPECT_FALSE(AudioClip::LoadWAV((dir / "missing.wav").string(), &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST_F(ClipFilesTest, NamesResolveToRecordingsFirstThenSynthesisedSounds) {
  // The 8000 Hz rate is the marker that tells this recording from the synthesised sound of the
  // same name.
  AudioClip recorded("Click", 1, 8000, std::vector<int16_t>(800, 7));
  Write(dir / "sounds" / "Click.wav", recorded.EncodeWAV());

  auto click = AudioClip::Load("Click");
  ASSERT_TRUE(click);
  EXPECT_EQ(click->frequency(), 8000) << "the recording wins over the synthesised click";
  // Compares pointers, not contents. The first result is still held in click, so the second
  // request has to return that very object.
  EXPECT_EQ(AudioClip::Load("Click"), click) << "cached while held";
  EXPECT_TRUE(AudioClip::Load("sounds/Click.wav"));

  // No recording called Horn is written, so the lookup falls through to the synthesiser and its
  // sample rate shows it.
  auto horn = AudioClip::Load("Horn");
  ASSERT_TRUE(horn);
  EXPECT_EQ(horn->frequency(), SoundSynth::kSampleRate);

  std::vector<std::string> errors;
  // The handler writes into a local vector by reference, so it must be removed before the test
  // returns.
  int id = Debug::AddLogHandler([&](const std::string& m, const std::string&, LogType t) {
    if (t == LogType::Error) errors.push_back(m);
  });
  Debug::SetStderrSink(false);
  // Holds a valid first tag and nothing more, so the file is found and opened but cannot be
  // decoded.
  Write(dir / "sounds" / "broken.wav", {'R', 'I', 'F', 'F'});
  EXPECT_FALSE(AudioClip::Load("nothing-like-this"));
  EXPECT_FALSE(AudioClip::Load("broken"));
  Debug::SetStderrSink(true);
  Debug::RemoveLogHandler(id);
  // Each failed load must log exactly one error. Stopping here on a wrong count also protects the
  // indexing below.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("nothing-like-this"), std::string::npos);
  EXPECT_NE(errors[1].find("broken"), std::string::npos);
}

// A deferred clip makes its samples once, on first need or on its worker, and a
// maker that disagrees with the length it announced is held to that length.
TEST(AudioClipTest, DeferredClipMakesItsSamplesOnceWhenFirstNeeded) {
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "made on a worker" : "made on first need");
    // Atomic because the maker may run on a worker thread. It is declared before the clip, so it
    // outlives the clip whose maker refers to it.
    std::atomic<int> made{0};
    AudioClip clip("Tone", 2, 8000, 3, [&made] {
      ++made;
      return std::vector<int16_t>{1, -1, 2, -2, 3, -3};
    });
    // Length questions are answered from the announced 3 frames, without calling the maker.
    EXPECT_EQ(clip.samples(), 3);
    EXPECT_FLOAT_EQ(clip.length(), 3.0f / 8000);
    if (background) clip.MakeInBackground();
    // Checked only without a worker, which might already have run the maker by this point.
    if (!background) {
      EXPECT_EQ(made.load(), 0) << "nothing made before it is needed";
    }
    EXPECT_EQ(clip.data(), (std::vector<int16_t>{1, -1, 2, -2, 3, -3}));
    clip.MakeInBackground();  // has them already: nothing more
    EXPECT_EQ(clip.data().size(), 6u);
    EXPECT_EQ(made.load(), 1);
  }
  Debug::SetStderrSink(false);
  // Announces 4 mono frames but delivers 2 samples. The missing two are filled with zeros so that
  // the data agrees with the length already given out.
  AudioClip wrong("Short", 1, 8000, 4, [] { return std::vector<int16_t>{5, 5}; });
  EXPECT_EQ(wrong.data(), (std::vector<int16_t>{5, 5, 0, 0}));
  Debug::SetStderrSink(true);
  // The encoded size follows the announced length: a 44-byte header and 4 samples of 2 bytes.
  EXPECT_EQ(wrong.EncodeWAV().size(), 44u + 8u);
}

TEST(SoundSynthTest, EverySoundHasItsLengthAndLoopsWithoutAClick) {
  struct Case {
    const char* name;
    float seconds;
    bool loops;
  };
  const Case cases[] = {
      {"MotorHum", 2.0f, true},  {"Horn", 1.0f, true},       {"DoorChime", 1.2f, false},
      {"Click", 0.04f, false},   {"HoverTick", 0.02f, false}, {"PassengersMurmur", 4.0f, true},
      {"TramBell", 1.0f, true},  {"InverterWhine", 2.0f, true}, {"TrolleyMotor", 2.0f, true},
      {"RailRolling", 2.0f, true}, {"TyreRolling", 2.0f, true}, {"PantographClunk", 0.6f, false},
      {"TrolleyPolesClunk", 0.7f, false}, {"Compressor", 10.0f, true},
  };
  // Fails when a sound is added to the synthesiser without a row here, so none goes unchecked.
  ASSERT_EQ(SoundSynth::Names().size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = SoundSynth::ByName(c.name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 1);
    // Rounding a duration to whole samples may move it by up to one sample, hence the tolerance.
    EXPECT_NEAR(clip->length(), c.seconds, 1.0f / SoundSynth::kSampleRate);
    const auto& d = clip->data();
    EXPECT_EQ(d.size(), static_cast<size_t>(clip->samples())) << "the length told before the samples were made";
    int peak = 0, maxStep = 0;
    for (size_t i = 0; i < d.size(); ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(d[i])));
      // The largest jump between neighbouring samples is the yardstick for the loop seam. A fixed
      // limit would not suit both smooth hums and noisy rolling sounds.
      if (i > 0) maxStep = std::max(maxStep, std::abs(d[i] - d[i - 1]));
    }
    EXPECT_GT(peak, 8000) << "audible";
    EXPECT_LT(peak, 32767) << "not clipped";
    if (c.loops) {
      EXPECT_LE(std::abs(d.front() - d.back()), maxStep) << "the loop seam jumps like no step inside";
    } else {
      EXPECT_LT(std::abs(d.back()), 200) << "ends on silence";
    }
    // A second request must give identical samples, so any noise in a sound has to come from a
    // repeatable sequence.
    EXPECT_EQ(SoundSynth::ByName(c.name)->data(), d) << "the same every time";
  }
  EXPECT_FALSE(SoundSynth::ByName("Trumpet"));
}

}  // namespace
}  // namespace zelv
