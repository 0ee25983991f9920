/*
 * Creates the vehicle markers each time the map is enabled and destroys them when it is disabled;
 * they are placed once, at the positions of that moment. OnEnable takes the cars from
 * DrawingOrder, and blips keeps what OnDisable has to remove.
 */
#include "game/menu/PauseMap.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "game/fleet/Switcher.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void PauseMap::Reflect(TypeBuilder<PauseMap>& t) {
  t.Field("switcher", &PauseMap::switcher).Field("tramBlipPrefab", &PauseMap::tramBlipPrefab);
}

std::vector<Tram*> PauseMap::DrawingOrder(const Switcher& s) {
  std::vector<Tram*> order;
  Tram* driven = nullptr;
  for (const Ref<Tram>& r : s.trams) {
    Tram* t = r.get();
    if (!t) continue;
    if (t->playerHere) {
      if (driven) order.push_back(driven);  // an earlier car that also says so is drawn as the others
      driven = t;
    } else {
      order.push_back(t);
    }
  }
  // Cars A, B and C with B driven give A, C, B, which puts B's marker on top.
  if (driven) order.push_back(driven);
  return order;
}

void PauseMap::OnEnable() {
  if (!switcher) switcher = FindObjectOfType<Switcher>();
  if (!switcher || !tramBlipPrefab.valid()) return;
  std::vector<Tram*> order = DrawingOrder(*switcher);
  for (Tram* t : order) {
    GameObject* blip = Instantiate(tramBlipPrefab, transform());
    if (!blip) continue;
    const Vector3 p = t->transform()->position();
    // Height is dropped: a car at (120, 3, -40) gets its marker at (120, -40, 0).
    blip->transform()->SetLocalPositionAndRotation(Vector3(p.x, p.z, 0), Quaternion(1, 0, 0, 0));
    if (Graphic* g = blip->GetComponent<Graphic>()) {
      // Both tests are needed: with no car driven the last one is an ordinary car, and with
      // several marked as driven only the last turns green.
      g->SetColor((t == order.back() && t->playerHere) ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1));
    }
    blips.emplace_back(blip);
  }
}

void PauseMap::OnDisable() {
  for (auto& b : blips) {
    if (b) Object::Destroy(b.get());
  }
  blips.clear();
}

}  // namespace zelv
