#pragma once
// A sound clip: 16-bit PCM samples kept on the CPU, mono or stereo, interleaved.
// Clips come from WAV files or are synthesised in code (SoundSynth); they are
// immutable once made and shared between every source that plays them. A
// synthesised clip knows its length at once and makes its samples when they are
// first needed (or ahead, on a worker thread), so a run without a sound device
// never spends the time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelv {

class AudioClip {
 public:
  // `samples` holds channels × frames values, interleaved. Channels must be 1 or 2
  // and the frequency positive; anything else throws std::invalid_argument.
  AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples);
  // A clip of `frames` sample frames that `make` produces (channels x frames values)
  // when data() is first asked for, or on a worker thread after MakeInBackground.
  AudioClip(std::string name, int channels, int frequency, int frames, std::function<std::vector<int16_t>()> make);
  ~AudioClip();

  std::string name;
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames per channel.
  int samples() const { return frames_; }
  // Seconds at pitch 1.
  float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
  // The samples; a deferred clip makes them now (or waits for its worker).
  const std::vector<int16_t>& data() const;
  // Starts making a deferred clip's samples on a worker thread, so they are ready
  // when the clip first plays; nothing for a clip that has them.
  void MakeInBackground();
  // Unique for the life of the process; the audio backend keys its device buffers on it.
  uint64_t id() const { return id_; }

  // Reads a RIFF/WAVE file: PCM, 8 or 16 bits, mono or stereo (plain or extensible
  // format header). Returns null and sets `error` on anything else, including a file
  // shorter than its headers promise.
  // `path` is a content name or a file's absolute path. No sound of the game comes near
  // the cap (six minutes of stereo CD sound); a longer file is refused unread.
  static constexpr uint64_t kMaxFileBytes = 64ull << 20;
  static std::shared_ptr<AudioClip> LoadWAV(const std::string& path, std::string* error = nullptr);
  static std::shared_ptr<AudioClip> DecodeWAV(const std::vector<uint8_t>& bytes, const std::string& name,
                                              std::string* error = nullptr);
  // 16-bit PCM WAV bytes of this clip.
  std::vector<uint8_t> EncodeWAV() const;

  // The clip a scene or template names: a WAV file (absolute, a content name, or in
  // the content's "sounds" folder, ".wav" optional), else a synthesised sound of
  // that name (SoundSynth::Names()). Clips are cached while anything holds them; a
  // synthesised one is kept for the process, and made ahead in the background when
  // the process plays sound (AudioSystem::DefaultBackendPlays).
  // Logs an error and returns null when nothing matches.
  static std::shared_ptr<AudioClip> Load(const std::string& nameOrPath);
  // Lets scene files name clips, as Load reads them.
  static void RegisterLoader();

 private:
  struct Pending;
  int channels_ = 1;
  int frequency_ = 44100;
  int frames_ = 0;
  mutable std::vector<int16_t> data_;
  std::unique_ptr<Pending> pending_;
  uint64_t id_ = 0;
};

}  // namespace zelv
