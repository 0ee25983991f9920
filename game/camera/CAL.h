#pragma once
// Keeps the audio listener of a camera's object on exactly while the camera is on,
// so the player hears the world from the view they see. It checks again after every
// frame step, so a camera switched off during the frame (the car's camera cycling,
// the free camera) does not keep its listener into the frame's sound; a listener
// whose camera is gone goes off.
#include "engine/core/Component.h"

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
  void LateUpdate() override;

 private:
  void Sync();
};

}  // namespace zelv
