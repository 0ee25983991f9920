#pragma once
// Sounds made in code, for everything the game has no recording of. Every call makes
// the same samples (a fixed noise seed), mono at kSampleRate. The looping ones (motor
// hum, horn, murmur) hold a whole number of cycles of every partial so the loop
// point does not click.
#include <memory>
#include <string>
#include <vector>

namespace zelv {

class AudioClip;

class SoundSynth {
 public:
  static constexpr int kSampleRate = 22050;

  // Traction motor: a low hum with harmonics, a gear whine and a little rumble; loops.
  // Played with its pitch following the car's speed. 2 s.
  static std::shared_ptr<AudioClip> MotorHum();
  // Two-tone horn with a reedy edge; loops while the horn key is held. 1 s.
  static std::shared_ptr<AudioClip> Horn();
  // Falling two-note door chime ("ding-dong"). 1.2 s.
  static std::shared_ptr<AudioClip> DoorChime();
  // Interface click. 40 ms.
  static std::shared_ptr<AudioClip> Click();
  // Soft tick when the pointer enters a control. 20 ms.
  static std::shared_ptr<AudioClip> HoverTick();
  // Crowd murmur for stops with waiting passengers; loops. 4 s.
  static std::shared_ptr<AudioClip> PassengersMurmur();

  // One of the above by name ("MotorHum", "Horn", "DoorChime", "Click", "HoverTick",
  // "PassengersMurmur"); null for any other name.
  static std::shared_ptr<AudioClip> ByName(const std::string& name);
  static const std::vector<std::string>& Names();
};

}  // namespace zelv
