#pragma once
// Keeps the audio listener of a camera's object on exactly while the camera is on,
// so the player hears the world from the view they see.
#include "engine/Engine.h"

namespace zelv {

class AudioListener;
class Camera;

class CAL : public Component {
 public:
  ZELV_COMPONENT(CAL)
  Ref<AudioListener> audioListener;
  Ref<Camera> cam;

  void Start() override;
  void Update() override;
};

}  // namespace zelv
