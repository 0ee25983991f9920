#include "game/vehicle/SnowTroll.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/menu/MapProperties.h"

namespace zelv {


void SnowTroll::Reflect(TypeBuilder<SnowTroll>& t) {
  t.Field("ParticleSystem", &SnowTroll::ParticleSystem).Field("map", &SnowTroll::map);
}

void SnowTroll::Awake() {
  ParticleSystem = GetComponent<zelv::ParticleSystem>();
  map = FindObjectOfType<MapProperties>();
  if (!map || !map->isWinterMap) {
    // Removal lands at the end of the frame; hidden now, not a flake is drawn before.
    gameObject()->SetActive(false);
    Object::Destroy(gameObject());
  }
}

void SnowTroll::LateUpdate() {
  // The camera whose picture is on screen: of those drawing to it, the last drawn.
  Camera* cam = nullptr;
  for (Camera* c : Camera::allCameras()) {
    if (!c->targetTexture && (!cam || c->depth >= cam->depth)) cam = c;
  }
  if (!cam) return;
  const Vector3 eye = cam->transform()->position();
  transform()->SetPosition({eye.x, eye.y + 8, eye.z});
}

}  // namespace zelv
