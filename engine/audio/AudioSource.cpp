#include "engine/audio/AudioSource.h"

namespace zelv {

void AudioSource::Play() {
  playing_ = true;
  paused_ = false;
  playCount_++;
}
void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
}
void AudioSource::Pause() {
  if (playing_) paused_ = true;
}
void AudioSource::UnPause() { paused_ = false; }
void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>&, float) { playCount_++; }

}  // namespace zelv
