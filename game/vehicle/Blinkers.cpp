#include "game/vehicle/Blinkers.h"

#include "engine/render/MeshRenderer.h"

namespace zelv {

void Blinkers::OnEnable() {
  obj.clear();
  // The lamp's own surfaces, or those of the whole lamp object when it has none itself.
  for (MeshRenderer* r : gameObject()->GetComponents<MeshRenderer>()) obj.push_back(r);
  if (obj.empty()) {
    for (MeshRenderer* r : GetComponentsInChildren<MeshRenderer>(true)) obj.push_back(r);
  }
  if (!obj.empty()) coroutine = StartCoroutine(BlinkersOnOff(), "BlinkersOnOff");
}

void Blinkers::OnDisable() {
  if (!coroutine) return;
  StopCoroutine(coroutine);
  coroutine = TaskHandle();
  for (auto& r : obj) {
    if (r) r->SetEnabled(false);
  }
}

Task Blinkers::BlinkersOnOff() {
  while (true) {
    for (auto& r : obj) {
      if (r) r->SetEnabled(!r->enabled());
    }
    co_await WaitForSeconds(0.5);
  }
}

}  // namespace zelv
