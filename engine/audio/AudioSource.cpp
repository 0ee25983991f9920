/*
 * Keeps what a source is playing as records: at most one main voice and a list of one-shots. Play
 * and PlayOneShot only add a record; the audio system later gives it a device voice and moves its
 * position on. Stop, and so disabling, hands device voices back before the records go, because the
 * device number is stored nowhere else. system_ is set in Awake, and calls that reach the system
 * from here check it first.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/platform/Debug.h"

namespace zelv {

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("pitch", &AudioSource::pitch)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("spatialBlend", &AudioSource::spatialBlend)
      .Field("minDistance", &AudioSource::minDistance)
      .Field("maxDistance", &AudioSource::maxDistance)
      .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
      .Field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume);
  t.Method("Play", &AudioSource::Play).Method("Stop", &AudioSource::Stop).Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause);
}

AudioSource::~AudioSource() {
  // The audio system outlives every object of its world.
  if (system_) system_->Unregister(this);
}

void AudioSource::Awake() {
  system_ = &World::Get().Service<AudioSystem>();
  system_->Register(this);
}

void AudioSource::OnEnable() {
  if (!playOnAwake) return;
  if (clip) {
    Play();
  } else {
    // Objects made in code get their clip after the component was added (and so
    // enabled); the audio system starts it at the end of the frame.
    autoPlayPending_ = true;
  }
}

void AudioSource::OnDisable() {
  autoPlayPending_ = false;
  Stop();
}

// Gives back the device voices only; the records and their positions stay.
void AudioSource::ReleaseVoices() {
  if (!system_) return;
  if (main_) system_->ReleaseDevice(*main_);
  for (AudioVoice& v : oneShots_) system_->ReleaseDevice(v);
}

void AudioSource::Play() {
  autoPlayPending_ = false;
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source ('" + gameObject()->name + "')");
    return;
  }
  // Counted before the clip is checked, so a Play without a clip counts while one on a disabled
  // source doesn't.
  playCount_++;
  // Must come before the reset, which forgets the device number.
  if (main_ && system_) system_->ReleaseDevice(*main_);
  main_.reset();
  // Also lets paused one-shots go on, as the flag is shared by the whole source.
  paused_ = false;
  if (!clip || clip->samples() == 0) return;
  AudioVoice v;
  v.clip = clip;
  main_ = std::move(v);
}

void AudioSource::Stop() {
  autoPlayPending_ = false;
  ReleaseVoices();
  main_.reset();
  oneShots_.clear();
  paused_ = false;
}

void AudioSource::Pause() {
  // An idle source can't be paused, so a one-shot added later isn't held back.
  if (main_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale) {
  if (!oneShotClip) {
    Debug::LogWarning("PlayOneShot was called with no clip ('" + gameObject()->name + "')");
    return;
  }
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source ('" + gameObject()->name + "')");
    return;
  }
  if (oneShotClip->samples() == 0) return;
  AudioVoice v;
  v.clip = oneShotClip;
  v.oneShot = true;
  // Negative scales become silence; there is no upper limit, so 2 doubles the gain.
  v.volumeScale = std::max(0.0f, volumeScale);
  oneShots_.push_back(std::move(v));
  // A one-shot on a paused source waits with it.
}

float AudioSource::time() const { return main_ ? static_cast<float>(main_->position) : 0.0f; }

void AudioSource::SetTime(float seconds) {
  if (!main_) return;
  // On a 4-second clip, 9 becomes 4 and -1 becomes 0. A clip without looping that is set to its
  // end finishes at the next advance.
  main_->position = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(main_->clip->length()));
  if (system_) system_->Seek(*main_);
}

}  // namespace zelv
