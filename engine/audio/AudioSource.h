#pragma once
// A sound source on an object: a clip, volume, pitch, looping, play/stop/pause.
#include <memory>

#include "engine/core/Component.h"

namespace zelv {

class AudioClip;

class AudioSource : public Component {
 public:
  ZELV_COMPONENT(AudioSource)
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = true;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
  bool isPlaying() const { return playing_ && !paused_; }
  // How often Play was called; handy for tests of who played what.
  int playCount() const { return playCount_; }

 private:
  bool playing_ = false;
  bool paused_ = false;
  int playCount_ = 0;
};

}  // namespace zelv
