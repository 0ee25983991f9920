/*
 * Registers the listener with its world's AudioSystem while it is enabled and takes it out again
 * when disabled or destroyed. Pause and volume are forwarded to that system, which holds their
 * state.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace zelv {

// system_ is null if the listener was never enabled or the system went first; removing an absent
// listener does nothing.
AudioListener::~AudioListener() {
  if (system_) system_->RemoveListener(this);
}

bool AudioListener::pause() { return AudioSystem::Get().listenerPaused(); }
void AudioListener::SetPause(bool paused) { AudioSystem::Get().SetListenerPaused(paused); }
float AudioListener::volume() { return AudioSystem::Get().listenerVolume(); }
void AudioListener::SetVolume(float v) { AudioSystem::Get().SetListenerVolume(v); }

bool AudioListener::isCurrent() const { return system_ && system_->currentListener() == this; }

void AudioListener::OnEnable() {
  system_ = &World::Get().Service<AudioSystem>();
  system_->AddListener(this);
}

void AudioListener::OnDisable() {
  if (system_) system_->RemoveListener(this);
}

}  // namespace zelv
