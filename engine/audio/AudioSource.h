#pragma once
// A sound source on an object: a clip, volume, pitch, looping, play/stop/pause, and
// one-shot sounds that overlap whatever it plays. Playback follows real time (game
// time scale 0 does not stop sounds; pausing is done on purpose, per source or for
// all through AudioListener::SetPause). A source with playOnAwake starts its clip
// each time it becomes enabled and active; disabling it stops it.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"

namespace zelv {

class AudioClip;
class AudioSystem;
template <class T>
class TypeBuilder;

// One sound a source is playing: its main clip or a one-shot. Kept by the source,
// driven by the audio system.
struct AudioVoice {
  std::shared_ptr<AudioClip> clip;
  double position = 0;  // seconds into the clip
  float volumeScale = 1;
  bool oneShot = false;
  int device = -1;  // the backend's voice, -1 while it has none
  bool devicePaused = false;
};

class AudioSource : public Component {
 public:
  ZELV_COMPONENT(AudioSource)
  // Scene files name the clip like AudioClip::Load: "sounds/door.wav", "Horn".
  static void Reflect(TypeBuilder<AudioSource>& t);
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  float volume = 1;  // 0 to 1
  float pitch = 1;   // playback rate, 0 to 3
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  // 0: plays the same wherever it is (interface, cab sounds); 1: fully positioned,
  // panned around the listener and fading with distance beyond minDistance.
  float spatialBlend = 0;
  float minDistance = 1;    // metres of full loudness
  float maxDistance = 500;  // metres beyond which it gets no quieter
  // Keeps playing while AudioListener::pause() holds every other sound (pause-menu clicks).
  bool ignoreListenerPause = false;
  bool ignoreListenerVolume = false;

  // Plays `clip` from its start (again, if it was playing). On a disabled source or
  // inactive object it logs a warning and does nothing.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // Plays a clip once over whatever is playing, at volume × volumeScale.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
  // Something plays and is not paused: the clip (until a non-looping clip ends) or a one-shot.
  bool isPlaying() const { return (main_ || !oneShots_.empty()) && !paused_; }
  bool isPaused() const { return paused_; }
  // Playback position of the clip in seconds; setting it seeks (while the clip plays).
  float time() const;
  void SetTime(float seconds);
  int oneShotCount() const { return static_cast<int>(oneShots_.size()); }
  // How often Play was called; handy for tests of who played what.
  int playCount() const { return playCount_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  void ReleaseVoices();

  AudioSystem* system_ = nullptr;
  std::optional<AudioVoice> main_;
  std::vector<AudioVoice> oneShots_;
  bool paused_ = false;
  bool autoPlayPending_ = false;  // enabled before a clip was set
  int playCount_ = 0;
};

}  // namespace zelv
