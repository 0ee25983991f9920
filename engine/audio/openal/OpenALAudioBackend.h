#pragma once
// The sound device through OpenAL Soft: one device and context per audio system, a
// pool of AL sources, and one AL buffer per clip in use. AL types stay in the .cpp.
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace zelv {

class OpenALAudioBackend : public AudioBackend {
 public:
  // Opens the default output device; null with `error` set when there is none.
  static std::unique_ptr<AudioBackend> Open(std::string* error = nullptr);
  ~OpenALAudioBackend() override;

  const char* name() const override { return "openal"; }
  int AcquireVoice() override;
  void ReleaseVoice(int voice) override;
  void Start(int voice, const std::shared_ptr<AudioClip>& clip, float offset, const AudioVoiceParams& params) override;
  void SetParams(int voice, const AudioVoiceParams& params) override;
  void SetPaused(int voice, bool paused) override;
  void Seek(int voice, float offset) override;
  bool QueryVoice(int voice, AudioVoiceState& out) const override;
  void EndFrame() override;
  void SetDevicePaused(bool paused) override;
  int voicesInUse() const override;
  int voiceCapacity() const override;
  // The name OpenAL gives the output device.
  std::string deviceName() const;

 private:
  struct Impl;
  explicit OpenALAudioBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelv
