/*
 * Flies a camera by axes and touch input. Update only watches for the toggle, which flips `use`,
 * copies the showing view and takes or returns the keyboard. FixedUpdate then brings the camera,
 * panel and joystick in line with `use`, and while flying it moves, clamps, turns and finally
 * rebuilds the angles. The enable, disable and destroy callbacks keep keyboard ownership matched
 * to the component's life.
 */
#include "game/camera/FreeCam.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "game/camera/MobileCameraControl.h"

namespace zelv {


void FreeCam::Reflect(TypeBuilder<FreeCam>& t) {
  t.Field("cam", &FreeCam::cam)
      .Field("use", &FreeCam::use)
      .Field("rotX", &FreeCam::rotX)
      .Field("rotY", &FreeCam::rotY)
      .Field("freeCamUIScript", &FreeCam::freeCamUIScript)
      .Field("rotZ", &FreeCam::rotZ)
      .Field("FOV", &FreeCam::FOV)
      .Field("freeCamUI", &FreeCam::freeCamUI)
      .Field("freeCamJoy", &FreeCam::freeCamJoy)
      .Field("dragHandler", &FreeCam::dragHandler)
      .Field("boundsMin", &FreeCam::boundsMin)
      .Field("boundsMax", &FreeCam::boundsMax)
      .Field("maxPitch", &FreeCam::maxPitch)
      .Method("ToggleUse", &FreeCam::ToggleUse);
}

void FreeCam::Start() {
  freeCamUIScript = FindObjectOfType<FreeCamUI>(true);
  // The slider references are taken from the panel here, before it is hidden; FixedUpdate reads
  // the roll and field of view through them.
  if (FreeCamUI* ui = freeCamUIScript.get()) {
    rotZ = ui->rotation;
    FOV = ui->FOV;
    freeCamUI = ui->gameObject();
    ui->gameObject()->SetActive(false);
  }
  cam = GetComponent<Camera>();
  dragHandler = FindObjectOfType<DragHandler>();
  if (GameObject* joy = freeCamJoy.get()) joy->SetActive(false);
}

void FreeCam::Update() {
  if (Time::timeScale() != 1) return;
  if (Input::GetKeyDown(KeyCode::Insert) || VirtualInput::GetButtonDown("FreeCam")) ToggleUse();
}

void FreeCam::ToggleUse() {
  use = !use;
  // The view is copied before the next FixedUpdate enables the camera, so flight begins at the
  // right place.
  if (use) StartFromCurrentView();
  TakeKeyboard(use);
}

void FreeCam::StartFromCurrentView() {
  Camera* own = cam.get();
  Camera* showing = nullptr;
  for (Camera* c : Camera::allCameras()) {
    // Cameras that draw into a texture are not what the player sees. Among the others the greatest
    // depth wins, and on a tie the later one in the list.
    if (c == own || c->targetTexture) continue;
    if (!showing || c->depth >= showing->depth) showing = c;
  }
  Transform* t = transform();
  if (showing) {
    const Vector3 e = showing->transform()->eulerAngles();
    // The roll is dropped, since FixedUpdate sets it from the slider.
    t->SetPositionAndRotation(showing->transform()->position(), Quat::Euler(e.x, e.y, 0));
  }
  // Also applies when no other camera was found: the camera then starts from its own place, moved
  // inside the bounds.
  t->SetPosition(ClampToBounds(t->position()));
}

Vector3 FreeCam::ClampToBounds(const Vector3& p) const {
  // std::clamp needs its low limit not above its high one, so each axis sorts its two bounds
  // first; limits of 400 and 0.5 still mean 0.5 to 400.
  return {std::clamp(p.x, std::min(boundsMin.x, boundsMax.x), std::max(boundsMin.x, boundsMax.x)),
          std::clamp(p.y, std::min(boundsMin.y, boundsMax.y), std::max(boundsMin.y, boundsMax.y)),
          std::clamp(p.z, std::min(boundsMin.z, boundsMax.z), std::max(boundsMin.z, boundsMax.z))};
}

void FreeCam::TakeKeyboard(bool take) {
  // Repeated calls do nothing, so OnDestroy after OnDisable does not clear the key filter a second
  // time.
  if (take == ownsKeyboard_) return;
  ownsKeyboard_ = take;
  // The flag is already updated here, so ownership stays correct even when there is no world left
  // whose input could be changed.
  if (!World::Exists()) return;
  InputSystem& in = Input::system();
  if (take) {
    // Its own keys, the pause and interface keys; the driving keys stay unread.
    in.SetKeyFilter({KeyCode::Insert, KeyCode::Escape, KeyCode::F1, KeyCode::F2, KeyCode::F11},
                    {"FreeCamVertical", "FreeCamHorizontal", "FreeCamZ"});
  } else {
    in.ClearKeyFilter();
  }
}

void FreeCam::FixedUpdate() {
  Camera* c = cam.get();
  if (c && c->enabled() != use) c->SetEnabled(use);
  if (GameObject* panel = freeCamUI.get(); panel && panel->activeSelf() != use) panel->SetActive(use);
  if (GameObject* joy = freeCamJoy.get(); joy && joy->activeSelf() != use) joy->SetActive(use);
  if (!use) return;

  rotX = MobileCameraControl::GetTouchInput("Horizontal");
  rotY = MobileCameraControl::GetTouchInput("Vertical");
  // An axis value of 1 moves the camera 0.5 units per fixed step forward or sideways, but a whole
  // unit along its up axis.
  const float v = VirtualInput::GetAxis("FreeCamVertical");
  const float h = VirtualInput::GetAxis("FreeCamHorizontal");
  const float z = VirtualInput::GetAxis("FreeCamZ");
  if (c) {
    if (Slider* fov = FOV.get()) c->fieldOfView = fov->value();
  }

  Transform* t = transform();
  // A fixed distance per fixed step, not scaled by time.
  Vector3 p = t->position() + t->forward() * (v * 0.5f) + t->right() * (h * 0.5f) + t->up() * z;
  t->SetPosition(ClampToBounds(p));

  const bool dragging = dragHandler && dragHandler->isDragging;
  // The shared touch values last between frames, so turning also requires a pointer to be down
  // now.
  const bool held = Input::GetMouseButton(0) || Input::GetMouseButton(1) || Input::touchCount() > 0;
  if (!dragging && held) {
    t->Rotate(Vec3::right, -rotY, Space::Self);
    t->Rotate(Vec3::up, rotX, Space::Self);
  }
  // Pitch and yaw from where the camera looks, so a rolled view reads the same; the
  // pitch stays short of the vertical, where the view would flip over.
  const Vector3 f = t->forward();
  // Rounding can push the sine just past 1, where asin gives NaN, hence the inner clamp. Looking
  // down is positive: a forward y of -0.5 gives a pitch of 30 degrees.
  const float pitch = std::clamp(glm::degrees(std::asin(std::clamp(-f.y, -1.0f, 1.0f))), -maxPitch, maxPitch);
  const float yaw = glm::degrees(std::atan2(f.x, f.z));
  // The roll always follows the slider.
  const float roll = rotZ ? rotZ->value() : 0.0f;
  t->SetEulerAngles({pitch, yaw, -roll});
}

// `use` survives disabling, so a component enabled again in mid-flight takes the keyboard back.
void FreeCam::OnEnable() { TakeKeyboard(use); }

void FreeCam::OnDisable() { TakeKeyboard(false); }

void FreeCam::OnDestroy() { TakeKeyboard(false); }

}  // namespace zelv
