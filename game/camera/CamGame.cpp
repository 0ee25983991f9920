/*
 * Reads the settings anew each frame, so a changed value takes effect without any notification;
 * the components come from its own object.
 */
#include "game/camera/CamGame.h"

#include "engine/core/Reflection.h"
#include "game/storage/FilePrefs.h"

namespace zelv {


void CamGame::Reflect(TypeBuilder<CamGame>& t) {
  t.Field("cam", &CamGame::cam).Field("followCamera", &CamGame::followCamera).Field("freeCamera", &CamGame::freeCamera);
}

void CamGame::Start() {
  cam = GetComponent<Camera>();
  followCamera = GetComponent<FollowCamera>();
}

void CamGame::Update() {
  if (Camera* c = cam.get()) {
    if (!freeCamera) c->fieldOfView = static_cast<float>(FilePrefs::GetInt("FOV", 0));
    c->farClipPlane = static_cast<float>(FilePrefs::GetInt("RenderDistance", 0));
  }
  // The division drops the remainder: a sensitivity of 57 gives 5, and anything from 0 to 9 gives
  // 0.
  if (FollowCamera* f = followCamera.get()) f->rotIntensity = RotIntensityFor(FilePrefs::GetInt("Sensitivity", 0));
}

}  // namespace zelv
