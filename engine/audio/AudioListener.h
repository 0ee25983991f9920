#pragma once
// The ears of the scene, on the camera's object: positioned sounds are heard from its
// transform. One listener is in charge at a time: the one enabled most recently among
// those still enabled. With none, nothing is heard. The global pause and volume act
// on every source (a source can opt out of either).
#include "engine/core/Component.h"

namespace zelv {

class AudioSystem;

class AudioListener : public Component {
 public:
  ZELV_COMPONENT(AudioListener)
  ~AudioListener() override;

  // Holds every sound where it is (sources with ignoreListenerPause go on).
  static bool pause();
  static void SetPause(bool paused);
  // Master volume, 0 to 1.
  static float volume();
  static void SetVolume(float volume);

  // This listener is the one the sounds are heard from.
  bool isCurrent() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  AudioSystem* system_ = nullptr;
};

}  // namespace zelv
