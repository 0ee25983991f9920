#pragma once
// What the audio system asks of a sound device: a pool of voices, each playing one
// clip with a gain, a pitch, looping and a direction relative to the listener. The
// engine keeps the playback clock, the distance attenuation and the listener maths
// itself, so every backend (OpenAL, the null twin) plays the same thing.
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace zelv {

class AudioClip;

struct AudioVoiceParams {
  float gain = 1;   // final gain, attenuation and listener volume included
  float pitch = 1;  // playback rate; 0 holds the voice still
  bool loop = false;
  // Unit direction from the listener in its own axes (+X right, +Y up, +Z ahead);
  // zero for a sound without a position (plays centred).
  Vector3 direction{0, 0, 0};
};

// A voice as the device sees it, for tests and the debug overlay.
struct AudioVoiceState {
  bool playing = false;  // started and not stopped (paused voices count)
  bool paused = false;
  float gain = 0;
  float pitch = 0;
  bool loop = false;
  Vector3 direction{0, 0, 0};
  const AudioClip* clip = nullptr;
  float offset = 0;  // seconds into the clip as the device last reported it
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  // A free voice, or -1 when the device has none left.
  virtual int AcquireVoice() = 0;
  // Stops the voice and returns it to the pool.
  virtual void ReleaseVoice(int voice) = 0;
  // Starts `clip` on the voice at `offset` seconds.
  virtual void Start(int voice, const std::shared_ptr<AudioClip>& clip, float offset,
                     const AudioVoiceParams& params) = 0;
  virtual void SetParams(int voice, const AudioVoiceParams& params) = 0;
  virtual void SetPaused(int voice, bool paused) = 0;
  virtual void Seek(int voice, float offset) = 0;
  virtual bool QueryVoice(int voice, AudioVoiceState& out) const = 0;
  // Once per frame after the voices were updated: housekeeping such as freeing the
  // device copies of clips nothing plays any more.
  virtual void EndFrame() {}
  // The whole device stops producing sound (the app went to the background) or goes on.
  virtual void SetDevicePaused(bool paused) {}
  virtual int voicesInUse() const = 0;
  virtual int voiceCapacity() const = 0;
};

}  // namespace zelv
