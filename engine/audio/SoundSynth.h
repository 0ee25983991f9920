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

  // Vehicle sounds, one set per kind of car.
  // Tram bell: a double strike of a gong, repeated while held; loops. 1 s.
  static std::shared_ptr<AudioClip> TramBell();
  // Modern tram's inverter-fed motor: a clean whine over a low hum; loops. 2 s.
  static std::shared_ptr<AudioClip> InverterWhine();
  // Trolleybus traction motor: a commutator buzz, gear whine and rumble; loops. 2 s.
  static std::shared_ptr<AudioClip> TrolleyMotor();
  // Steel wheels on rail: a rumble and the double clack of a rail joint; loops, its
  // pitch (and the clack rate) following the speed. 2 s.
  static std::shared_ptr<AudioClip> RailRolling();
  // Tyres on a road: a soft broadband roar; loops. 2 s.
  static std::shared_ptr<AudioClip> TyreRolling();
  // Pantograph reaching the wire or dropping to the roof: a metallic clank. 0.6 s.
  static std::shared_ptr<AudioClip> PantographClunk();
  // Trolley poles springing up to the wires or down to their hooks. 0.7 s.
  static std::shared_ptr<AudioClip> TrolleyPolesClunk();
  // Air compressor: runs for a few seconds, then rests; loops. 10 s.
  static std::shared_ptr<AudioClip> Compressor();

  // One of the above by its name ("MotorHum", "Horn", ..., "Compressor"); null for
  // any other name. The clip knows its length at once and is made when its samples
  // are first needed (AudioClip::data, MakeInBackground).
  static std::shared_ptr<AudioClip> ByName(const std::string& name);
  static const std::vector<std::string>& Names();
};

}  // namespace zelv
