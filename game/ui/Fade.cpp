#include "game/ui/Fade.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"

namespace zelv {

void Fade::Reflect(TypeBuilder<Fade>& t) {
  t.Field("animator", &Fade::animator);
}

void Fade::Awake() {
  animator = GetComponent<Animator>();
  // The animator's "alpha" drives the overlay's picture, when it has one.
  Graphic* overlay = GetComponent<Graphic>();
  if (Animator* a = animator.get(); a && overlay) {
    Ref<Graphic> target(overlay);
    a->BindFloat(
        "alpha",
        [target](float v) {
          if (Graphic* g = target.get()) {
              Color c = g->color();
              c.a = v;
              g->SetColor(c);
            }
        },
        [target] { return target ? target->color().a : 0.0f; });
  }
}

void Fade::SetAnimState(const std::string& stateName, bool state) {
  // Scene changes may call this on an overlay whose object has not been active yet,
  // so it has not taken its animator; look it up then rather than lose the flag.
  if (!animator) animator = GetComponent<Animator>();
  if (animator) animator->SetBool(stateName, state);
}

}  // namespace zelv
