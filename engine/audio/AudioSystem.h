#pragma once
// The audio engine service of a world: owns the sound device (OpenAL, or the null twin
// when no device opens, with ZELV_AUDIO=null, or on request), keeps every source's
// playback clock in real time, and once per frame hands the device each voice's gain,
// pitch, looping and direction from the current listener.
//
// Positioned sounds (spatialBlend > 0) fade as minDistance / distance between
// minDistance and maxDistance, blended with full loudness by (1 - spatialBlend).
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"

namespace zelv {

class AudioListener;
class AudioSource;
struct AudioVoice;

enum class AudioBackendKind {
  Default,  // the process default (SetDefaultBackend), else OpenAL; ZELV_AUDIO=null
            // always means the null twin
  OpenAL,   // OpenAL, falling back to the null twin when no device opens
  Null,
};

class AudioSystem : public EngineService {
 public:
  static constexpr ServiceOrder kServiceOrder = ServiceOrder::Audio;
  AudioSystem();
  ~AudioSystem() override;

  // The audio system of the current world (created on first use).
  static AudioSystem& Get();
  // What audio systems created from now on use (a headless run asks for Null).
  static void SetDefaultBackend(AudioBackendKind kind);
  // Whether audio systems made from now on try a real device (not the null twin by
  // request or ZELV_AUDIO=null): clips worth making ahead of their first play.
  static bool DefaultBackendPlays();

  // Switches the device; playing sounds carry on with the new one where they were.
  void UseBackend(AudioBackendKind kind);
  // The same with a device made by the caller (null: the null twin).
  void UseBackend(std::unique_ptr<AudioBackend> device);
  AudioBackend& backend() { return *backend_; }
  const char* backendName() const { return backend_->name(); }
  bool isNullBackend() const;

  bool listenerPaused() const { return listenerPaused_; }
  void SetListenerPaused(bool paused) { listenerPaused_ = paused; }
  // The app is in the background: the device is silent and no sound's clock moves.
  bool suspended() const { return suspended_; }
  void SetSuspended(bool suspended);
  float listenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float volume);
  AudioListener* currentListener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

  // What the device was last told for the source's clip; false when it plays none.
  bool QueryVoice(const AudioSource& source, AudioVoiceState& out) const;
  // Sounds playing in the world (clips and one-shots, paused ones included), and how
  // many of them hold a device voice right now.
  int voiceCount() const;
  int deviceVoiceCount() const { return backend_->voicesInUse(); }

  void OnBeginFrame() override;
  void OnEndFrame() override;

  // Internal: used by sources and listeners.
  void Register(AudioSource* source);
  void Unregister(AudioSource* source);
  void AddListener(AudioListener* listener);
  void RemoveListener(AudioListener* listener);
  void ReleaseDevice(AudioVoice& voice);
  void Seek(AudioVoice& voice);
  // Advances every clock by `seconds` of real time (OnBeginFrame does this with the
  // frame's real time) and ends the sounds that ran out.
  void Advance(double seconds);
  // Hands the current state of every voice to the device (OnEndFrame does this).
  void Sync();

 private:
  struct ListenerPose;
  void DropDevice();
  AudioVoiceParams ParamsFor(const AudioSource& source, const AudioVoice& voice, const ListenerPose* pose) const;
  void SyncVoice(AudioSource& source, AudioVoice& voice, const ListenerPose* pose);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  bool listenerPaused_ = false;
  bool suspended_ = false;
  float listenerVolume_ = 1;
  bool warnedNoVoices_ = false;
};

}  // namespace zelv
