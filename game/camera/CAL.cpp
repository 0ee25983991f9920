/*
 * Start looks up the camera and the listener once, and both frame callbacks then run the same
 * comparison, writing to the listener only when the two differ.
 */
#include "game/camera/CAL.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace zelv {

void CAL::Start() {
  audioListener = GetComponent<AudioListener>();
  cam = GetComponent<Camera>();
}

void CAL::Update() { Sync(); }

void CAL::LateUpdate() { Sync(); }

void CAL::Sync() {
  AudioListener* listener = audioListener.get();
  if (!listener) return;
  const Camera* camera = cam.get();
  const bool on = camera && camera->enabled();
  if (listener->enabled() != on) listener->SetEnabled(on);
}

}  // namespace zelv
