#include "game/camera/CAL.h"

#include "engine/audio/AudioListener.h"
#include "engine/render/Camera.h"

namespace zelv {

void CAL::Start() {
  audioListener = GetComponent<AudioListener>();
  cam = GetComponent<Camera>();
}

void CAL::Update() {
  AudioListener* listener = audioListener.get();
  Camera* camera = cam.get();
  if (!listener || !camera) return;
  bool on = camera->enabled();
  if (listener->enabled() != on) listener->SetEnabled(on);
}

}  // namespace zelv
