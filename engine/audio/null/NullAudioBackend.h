#pragma once
// The silent twin of the sound device: it keeps what it was told per voice and plays
// nothing. Used when no device opens, with ZELV_AUDIO=null, and by tests.
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace zelv {

class NullAudioBackend : public AudioBackend {
 public:
  explicit NullAudioBackend(int capacity = 256) : capacity_(capacity) {}
  const char* name() const override { return "null"; }
  int AcquireVoice() override;
  void ReleaseVoice(int voice) override;
  void Start(int voice, const std::shared_ptr<AudioClip>& clip, float offset, const AudioVoiceParams& params) override;
  void SetParams(int voice, const AudioVoiceParams& params) override;
  void SetPaused(int voice, bool paused) override;
  void Seek(int voice, float offset) override;
  bool QueryVoice(int voice, AudioVoiceState& out) const override;
  int voicesInUse() const override { return inUse_; }
  int voiceCapacity() const override { return capacity_; }

 private:
  struct Voice {
    bool used = false;
    AudioVoiceState state;
    std::shared_ptr<AudioClip> clip;
  };
  Voice* Get(int voice);
  int capacity_;
  int inUse_ = 0;
  std::vector<Voice> voices_;
};

}  // namespace zelv
