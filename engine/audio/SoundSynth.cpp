/*
 * Builds a sound as a buffer of doubles and hands it to Finish, which scales it to a chosen peak
 * and packs it into a mono 16-bit clip. Steady loops stay seamless because tones complete whole
 * cycles within the buffer and noise goes through FilterLooped; one-shot sounds decay and are
 * faded or zeroed at the end. ByName only describes a clip, with its length taken from a table,
 * and leaves the maker to run when samples are needed. Noise seeds are fixed, so adding or
 * reordering draws changes the sound.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/audio/AudioClip.h"

namespace zelv {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = SoundSynth::kSampleRate;

// Small deterministic noise source, so every run makes the same clip.
class Noise {
 public:
  // A xorshift state of zero would stay zero for ever, so a zero seed becomes 1.
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  // Uniform in [-1, 1).
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }
  double Range(double lo, double hi) { return lo + (Next() * 0.5 + 0.5) * (hi - lo); }

 private:
  uint32_t state_;
};

// Two-pole resonator (constant peak gain band-pass).
struct Resonator {
  double b0 = 0, a1 = 0, a2 = 0, y1 = 0, y2 = 0, x1 = 0, x2 = 0;
  // Changes only the coefficients and leaves the delayed samples alone, so the filter can be
  // retuned while it runs. Needs q above zero.
  void Tune(double freq, double q) {
    double w = kTwoPi * freq / kRate;
    double alpha = std::sin(w) / (2 * q);
    double a0 = 1 + alpha;
    b0 = alpha / a0;
    a1 = -2 * std::cos(w) / a0;
    a2 = (1 - alpha) / a0;
  }
  double Step(double x) {
    double y = b0 * x - b0 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

int Frames(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// Scales to the given peak and converts to 16-bit samples.
std::shared_ptr<AudioClip> Finish(const char* name, std::vector<double> buffer, double peak) {
  double maxAbs = 0;
  for (double v : buffer) maxAbs = std::max(maxAbs, std::fabs(v));
  // The loudest sample lands on the peak: with maxAbs 2 and peak 0.7 the gain is 0.35 and that
  // sample becomes 22937. A silent or empty buffer gets gain 0 instead of a division by zero.
  double gain = maxAbs > 0 ? peak / maxAbs : 0;
  std::vector<int16_t> samples(buffer.size());
  for (size_t i = 0; i < buffer.size(); ++i) {
    samples[i] = static_cast<int16_t>(std::lround(std::clamp(buffer[i] * gain, -1.0, 1.0) * 32767.0));
  }
  return std::make_shared<AudioClip>(name, 1, SoundSynth::kSampleRate, std::move(samples));
}

// Runs a stateful filter twice around a looping buffer and keeps the second pass, so
// the filter state at the loop point carries over and the seam is inaudible.
template <class Filter>
std::vector<double> FilterLooped(const std::vector<double>& in, Filter filter) {
  // The callable sees twice in.size() samples in all, so one that counts its calls must wrap the
  // count, as PassengersMurmur does.
  for (double v : in) filter(v);
  std::vector<double> out(in.size());
  for (size_t i = 0; i < in.size(); ++i) out[i] = filter(in[i]);
  return out;
}

double Sine(double freq, double t) { return std::sin(kTwoPi * freq * t); }

}  // namespace

std::shared_ptr<AudioClip> SoundSynth::MotorHum() {
  // Every frequency is a multiple of 0.5 Hz: whole cycles in 2 s.
  const int n = Frames(2.0);
  std::vector<double> rumbleSource(n);
  Noise noise(0x9e3779b9u);
  for (double& v : rumbleSource) v = noise.Next();
  double lp = 0;
  std::vector<double> rumble = FilterLooped(rumbleSource, [&lp](double x) {
    // One-pole low-pass: 0.02 puts the corner near 0.02 * 22050 / (2 * pi), about 70 Hz, and
    // leaves roughly a tenth of the noise's level, which is why the mix multiplies the rumble by
    // 2.5.
    lp += 0.02 * (x - lp);
    return lp;
  });
  std::vector<double> out(n);
  for (int i = 0; i < n; ++i) {
    double t = i / kRate;
    double hum = 0.55 * Sine(100, t) + 0.30 * Sine(200, t) + 0.18 * Sine(300, t) + 0.08 * Sine(400, t);
    double whineLevel = 0.75 + 0.25 * Sine(1.5, t);
    double whine = whineLevel * (0.12 * Sine(850, t) + 0.04 * Sine(1700, t));
    out[i] = hum + whine + 2.5 * rumble[i];
  }
  return Finish("MotorHum", std::move(out), 0.7);
}

std::shared_ptr<AudioClip> SoundSynth::Horn() {
  // Two reedy tones a major third apart; whole-hertz partials loop in 1 s.
  const int n = Frames(1.0);
  std::vector<double> out(n);
  for (int i = 0; i < n; ++i) {
    double t = i / kRate;
    double v = 0;
    for (int k = 1; k <= 8; ++k) v += (Sine(370.0 * k, t) + 0.8 * Sine(466.0 * k, t)) / k;
    // tanh bends each sample on its own, without memory, so it adds overtones while the result
    // still repeats every second.
    out[i] = std::tanh(1.6 * v);
  }
  return Finish("Horn", std::move(out), 0.7);
}

std::shared_ptr<AudioClip> SoundSynth::DoorChime() {
  const int n = Frames(1.2);
  std::vector<double> out(n, 0.0);
  struct Note {
    double start, freq;
  };
  const Note notes[] = {{0.0, 659.25}, {0.45, 523.25}};
  for (const Note& note : notes) {
    // Adds from the note's start to the clip's end, so the first note, still at about 28 percent
    // of its level after 0.45 s, rings on under the second.
    for (int i = Frames(note.start); i < n; ++i) {
      double t = i / kRate - note.start;
      double env = std::min(1.0, t / 0.005) * std::exp(-t / 0.35);
      double bell = Sine(note.freq, t) + 0.3 * Sine(note.freq * 2.0, t) + 0.15 * Sine(note.freq * 2.76, t);
      out[i] += env * bell;
    }
  }
  // Fade the tail so the clip ends on silence.
  const int fade = Frames(0.05);
  for (int i = 0; i < fade; ++i) out[n - 1 - i] *= static_cast<double>(i) / fade;
  return Finish("DoorChime", std::move(out), 0.8);
}

std::shared_ptr<AudioClip> SoundSynth::Click() {
  const int n = Frames(0.04);
  std::vector<double> out(n);
  Noise noise(12345);
  for (int i = 0; i < n; ++i) {
    double t = i / kRate;
    // The noise starts at full level with no ramp, which gives a hard edge; the 1800 Hz ping
    // outlasts it and is under 1 percent at 40 ms.
    out[i] = 0.6 * noise.Next() * std::exp(-t / 0.004) + Sine(1800, t) * std::exp(-t / 0.008);
  }
  out[n - 1] = 0;
  return Finish("Click", std::move(out), 0.8);
}

std::shared_ptr<AudioClip> SoundSynth::HoverTick() {
  const int n = Frames(0.02);
  std::vector<double> out(n);
  for (int i = 0; i < n; ++i) {
    double t = i / kRate;
    out[i] = Sine(3200, t) * std::min(1.0, t / 0.0005) * std::exp(-t / 0.003);
  }
  out[n - 1] = 0;
  return Finish("HoverTick", std::move(out), 0.45);
}

std::shared_ptr<AudioClip> SoundSynth::PassengersMurmur() {
  // A handful of voices, each a train of syllables: a voiced buzz plus breath noise
  // through two formant resonators whose vowel changes per syllable. The syllable
  // envelope wraps around the loop and the filters run twice around it.
  const double seconds = 4.0;
  const int n = Frames(seconds);
  std::vector<double> mix(n, 0.0);
  Noise rng(0xC0FFEEu);
  const double vowels[][2] = {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {440, 1020}, {660, 1720}};
  for (int voice = 0; voice < 7; ++voice) {
    // In the pauses the resonators tune to 500 and 1500 Hz; the envelope is 0 there, so only their
    // ringing is heard.
    std::vector<double> env(n, 0.0), f1(n, 500.0), f2(n, 1500.0);
    const double f0Base = rng.Range(95, 230);
    double t = rng.Range(0, 0.5);
    const double level = rng.Range(0.4, 1.0);
    while (t < seconds) {
      double len = rng.Range(0.10, 0.28);
      // The cast drops the fraction, so 0 to 5.999 picks rows 0 to 5. Changing the number of rows
      // needs a new upper bound.
      const auto& vowel = vowels[static_cast<int>(rng.Range(0, 5.999))];
      double loud = level * rng.Range(0.6, 1.0);
      // i runs past n when a late syllable crosses the loop point, and k wraps it: i = 88300
      // writes to k = 100. The phase keeps using the unwrapped i, so the syllable's shape stays
      // whole.
      for (int i = Frames(t); i < Frames(t + len); ++i) {
        int k = i % n;
        double phase = (i / kRate - t) / len;
        // A raised cosine, 0 at both ends and full in the middle. It is added because a wrapped
        // syllable can overlap the voice's first one.
        env[k] += loud * 0.5 * (1 - std::cos(kTwoPi * phase));
        f1[k] = vowel[0];
        f2[k] = vowel[1];
      }
      // Next() exceeds 0.7 in about 15 percent of draws, giving a long pause of 0.3 to 0.9 s;
      // otherwise the gap is short.
      t += len + (rng.Next() > 0.7 ? rng.Range(0.3, 0.9) : rng.Range(0.02, 0.12));
    }
    std::vector<double> source(n);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
      double f0 = f0Base * (1 + 0.08 * env[i]);
      phase += f0 / kRate;
      double pulse = 0;
      if (phase >= 1) {
        // Subtracting 1 instead of clearing carries the remainder into the next period and keeps
        // the average pitch right. A step adds only about 0.011 at most, so a single subtraction
        // is enough.
        phase -= 1;
        pulse = 1;
      }
      source[i] = env[i] * (pulse + 0.15 * rng.Next());
    }
    Resonator r1, r2;
    int index = 0;
    std::vector<double> voiced = FilterLooped(source, [&](double x) {
      int k = index++ % n;
      // Retuning every 64 samples, about 3 ms, spares a sine and cosine per sample. k = 0 is
      // included, so both filters are tuned before their first Step; untuned, they output silence.
      if (k % 64 == 0) {
        r1.Tune(f1[k], 6);
        r2.Tune(f2[k], 9);
      }
      return r1.Step(x) + 0.6 * r2.Step(x);
    });
    for (int i = 0; i < n; ++i) mix[i] += voiced[i];
  }
  return Finish("PassengersMurmur", std::move(mix), 0.6);
}

namespace {

// A struck metal body: inharmonic partials, each decaying at its own rate.
struct Partial {
  // ratio multiplies the struck frequency; decay is the time in seconds to fall to 1/e of level.
  double ratio, level, decay;
};

// Adds to what out already holds, so strikes can overlap. count must not exceed the length of
// partials.
void Strike(std::vector<double>& out, double start, double freq, const Partial* partials, int count, double gain = 1) {
  for (int i = Frames(start); i < static_cast<int>(out.size()); ++i) {
    double t = i / kRate - start;
    double attack = std::min(1.0, t / 0.002);
    double v = 0;
    for (int k = 0; k < count; ++k) v += partials[k].level * std::exp(-t / partials[k].decay) * Sine(freq * partials[k].ratio, t);
    out[i] += gain * attack * v;
  }
}

void FadeTail(std::vector<double>& out, double seconds) {
  const int fade = std::min(static_cast<int>(out.size()), Frames(seconds));
  for (int i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<double>(i) / fade;
}

// Noise through a one-pole low-pass, wrapped around the loop so its seam is smooth.
std::vector<double> LoopedLowNoise(int n, uint32_t seed, double coefficient) {
  std::vector<double> src(n);
  Noise noise(seed);
  for (double& v : src) v = noise.Next();
  double lp = 0;
  return FilterLooped(src, [&lp, coefficient](double x) {
    lp += coefficient * (x - lp);
    return lp;
  });
}

}  // namespace

std::shared_ptr<AudioClip> SoundSynth::TramBell() {
  const int n = Frames(1.0);
  std::vector<double> out(n, 0.0);
  const Partial gong[] = {{1.0, 1.0, 0.32}, {2.32, 0.55, 0.18}, {4.25, 0.3, 0.1}, {6.63, 0.15, 0.06}};
  Strike(out, 0.0, 820, gong, 4);
  // Lands while the first strike's fundamental is still at about half its level. Its own is near 9
  // percent at the end, hence the fade.
  Strike(out, 0.22, 820, gong, 4, 0.9);
  FadeTail(out, 0.03);
  out[0] = 0;
  return Finish("TramBell", std::move(out), 0.75);
}

std::shared_ptr<AudioClip> SoundSynth::InverterWhine() {
  // Whole cycles of every partial in 2 s (multiples of 0.5 Hz).
  const int n = Frames(2.0);
  std::vector<double> hiss = LoopedLowNoise(n, 0x51ed2701u, 0.25);
  std::vector<double> out(n);
  for (int i = 0; i < n; ++i) {
    double t = i / kRate;
    double hum = 0.35 * Sine(100, t) + 0.15 * Sine(200, t);
    double whine = 0.45 * Sine(440, t) + 0.22 * Sine(880, t) + 0.1 * Sine(1320, t);
    double carrier = (0.06 + 0.02 * Sine(2, t)) * Sine(1750, t);
    out[i] = hum + whine + carrier + 0.6 * hiss[i];
  }
  return Finish("InverterWhine", std::move(out), 0.7);
}

std::shared_ptr<AudioClip> SoundSynth::TrolleyMotor() {
  const int n = Frames(2.0);
  std::vector<double> rumble = LoopedLowNoise(n, 0x2545f491u, 0.02);
  std::vector<double> out(n);
  for (int i = 0; i < n; ++i) {
    double t = i / kRate;
    double buzz = 0;
    for (int k = 1; k <= 8; ++k) buzz += Sine(150.0 * k, t) / (k * 1.4);
    double gear = (0.7 + 0.3 * Sine(1, t)) * 0.18 * Sine(650, t);
    double commutator = 0.06 * Sine(1100, t);
    out[i] = 0.5 * buzz + gear + commutator + 2.2 * rumble[i];
  }
  return Finish("TrolleyMotor", std::move(out), 0.7);
}

std::shared_ptr<AudioClip> SoundSynth::RailRolling() {
  const int n = Frames(2.0);
  std::vector<double> low = LoopedLowNoise(n, 0x7f4a7c15u, 0.015);
  std::vector<double> mid = LoopedLowNoise(n, 0x3c6ef372u, 0.12);
  std::vector<double> out(n);
  for (int i = 0; i < n; ++i) out[i] = 3.0 * low[i] + 0.5 * mid[i];
  // A rail joint under both bogies: two double clacks, well clear of the loop seam.
  Noise noise(0xa54ff53au);
  // The pairs sit 1 s apart, half the loop, so the clacks stay evenly spaced across repeats. The
  // last one ends at 1.67 s.
  for (double at : {0.30, 0.42, 1.30, 1.42}) {
    for (int i = Frames(at); i < Frames(at + 0.25); ++i) {
      double t = i / kRate - at;
      out[i] += 0.8 * noise.Next() * std::exp(-t / 0.012) + 0.9 * std::exp(-t / 0.045) * Sine(85, t);
    }
  }
  return Finish("RailRolling", std::move(out), 0.7);
}

std::shared_ptr<AudioClip> SoundSynth::TyreRolling() {
  const int n = Frames(2.0);
  std::vector<double> low = LoopedLowNoise(n, 0x1b873593u, 0.04);
  std::vector<double> hiss = LoopedLowNoise(n, 0xcc9e2d51u, 0.3);
  std::vector<double> out(n);
  for (int i = 0; i < n; ++i) {
    double t = i / kRate;
    out[i] = 2.0 * low[i] + 0.35 * hiss[i] + 0.05 * Sine(60, t);
  }
  return Finish("TyreRolling", std::move(out), 0.6);
}

std::shared_ptr<AudioClip> SoundSynth::PantographClunk() {
  const int n = Frames(0.6);
  std::vector<double> out(n, 0.0);
  const Partial frame[] = {{1.0, 1.0, 0.09}, {2.73, 0.6, 0.06}, {4.77, 0.35, 0.04}};
  Strike(out, 0.0, 310, frame, 3);
  Noise noise(0x85ebca6bu);
  for (int i = 0; i < n; ++i) {
    double t = i / kRate;
    out[i] += 1.2 * std::exp(-t / 0.05) * Sine(70, t) + 0.5 * noise.Next() * std::exp(-t / 0.01);
  }
  FadeTail(out, 0.05);
  // The noise burst has no ramp and would start the clip away from zero.
  out[0] = 0;
  return Finish("PantographClunk", std::move(out), 0.8);
}

std::shared_ptr<AudioClip> SoundSynth::TrolleyPolesClunk() {
  const int n = Frames(0.7);
  std::vector<double> out(n, 0.0);
  Noise noise(0xc2b2ae35u);
  // The twang's phase is summed sample by sample because its frequency moves, from 288 Hz down
  // towards 180 Hz; multiplying a changing frequency by t would give the wrong pitch.
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    double t = i / kRate;
    // The spring's twang falls in pitch as it settles.
    phase += (180.0 * (1.0 + 0.6 * std::exp(-t / 0.08))) / kRate;
    out[i] = 0.8 * std::exp(-t / 0.18) * std::sin(kTwoPi * phase) +
             0.6 * noise.Next() * std::exp(-t / 0.008) + 0.25 * std::exp(-t / 0.02) * Sine(2100, t);
  }
  FadeTail(out, 0.05);
  out[0] = 0;
  return Finish("TrolleyPolesClunk", std::move(out), 0.8);
}

std::shared_ptr<AudioClip> SoundSynth::Compressor() {
  const int n = Frames(10.0);
  std::vector<double> out(n, 0.0);
  Noise noise(0x27d4eb2fu);
  const double on = 0.3, off = 3.8, ramp = 0.3;
  for (int i = Frames(on); i < Frames(off + ramp); ++i) {
    double t = i / kRate;
    // The smallest of the three makes a ramp up, a plateau and a ramp down: t = 0.45 and t = 3.95
    // both give 0.5, and t = 2 gives 1.
    double level = std::min({1.0, (t - on) / ramp, (off + ramp - t) / ramp});
    // The pistons: a puff of air twelve times a second over the motor's hum.
    double cycle = std::fmod(t * 12.0, 1.0);
    double puff = std::exp(-cycle / 0.12) * noise.Next();
    double hum = 0.5 * Sine(50, t) + 0.3 * Sine(100, t) + 0.15 * Sine(150, t);
    out[i] = level * (0.7 * puff + hum);
  }
  return Finish("Compressor", std::move(out), 0.6);
}

std::shared_ptr<AudioClip> SoundSynth::ByName(const std::string& name) {
  struct Entry {
    const char* name;
    std::shared_ptr<AudioClip> (*make)();
    double seconds;  // as the maker makes it
  };
  // seconds must equal the length the maker uses, because the clip is given Frames(seconds) before
  // its samples exist. A new sound needs a row here and an entry in Names.
  static const Entry table[] = {
      {"MotorHum", &MotorHum, 2.0},
      {"Horn", &Horn, 1.0},
      {"DoorChime", &DoorChime, 1.2},
      {"Click", &Click, 0.04},
      {"HoverTick", &HoverTick, 0.02},
      {"PassengersMurmur", &PassengersMurmur, 4.0},
      {"TramBell", &TramBell, 1.0},
      {"InverterWhine", &InverterWhine, 2.0},
      {"TrolleyMotor", &TrolleyMotor, 2.0},
      {"RailRolling", &RailRolling, 2.0},
      {"TyreRolling", &TyreRolling, 2.0},
      {"PantographClunk", &PantographClunk, 0.6},
      {"TrolleyPolesClunk", &TrolleyPolesClunk, 0.7},
      {"Compressor", &Compressor, 10.0},
  };
  for (const Entry& e : table) {
    if (name != e.name) continue;
    auto make = e.make;
    // make is a function pointer captured by value. The lambda returns a copy of the samples, so
    // they outlive the temporary clip that made them.
    return std::make_shared<AudioClip>(e.name, 1, kSampleRate, Frames(e.seconds),
                                       [make] { return make()->data(); });
  }
  return nullptr;
}

const std::vector<std::string>& SoundSynth::Names() {
  static const std::vector<std::string> names = {
      "MotorHum",    "Horn",          "DoorChime",   "Click",       "HoverTick",       "PassengersMurmur",
      "TramBell",    "InverterWhine", "TrolleyMotor", "RailRolling", "TyreRolling",    "PantographClunk",
      "TrolleyPolesClunk", "Compressor"};
  return names;
}

}  // namespace zelv
