/*
 * Keeps one camera of the list on. Start switches on camera 0 and the rest off, and Update hands
 * each key or button press to CameraSwitching, which moves the index on.
 */
#include "game/camera/CameraSwitchScript.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"

namespace zelv {


void CameraSwitchScript::Reflect(TypeBuilder<CameraSwitchScript>& t) {
  t.Field("cameras", &CameraSwitchScript::cameras)
      .Field("currentCameraIndex", &CameraSwitchScript::currentCameraIndex)
      .Method("CameraSwitching", &CameraSwitchScript::CameraSwitching);
}

void CameraSwitchScript::SetOn(int index, bool on) {
  // An index outside the list is ignored, so Start also works with no cameras.
  if (index < 0 || index >= static_cast<int>(cameras.size())) return;
  if (Camera* c = cameras[index].get()) c->SetEnabled(on);
}

void CameraSwitchScript::Start() {
  currentCameraIndex = 0;
  for (int i = 1; i < static_cast<int>(cameras.size()); ++i) SetOn(i, false);
  SetOn(0, true);
}

void CameraSwitchScript::Update() {
  if (Time::timeScale() == 0) return;
  if (Input::GetKeyDown(KeyCode::C) || VirtualInput::GetButtonDown("Camera")) CameraSwitching();
}

void CameraSwitchScript::CameraSwitching() {
  if (cameras.empty()) return;
  SetOn(currentCameraIndex, false);
  // With three cameras the index runs 0, 1, 2, then 3 wraps to 0.
  if (++currentCameraIndex >= static_cast<int>(cameras.size())) currentCameraIndex = 0;
  SetOn(currentCameraIndex, true);
}

}  // namespace zelv
