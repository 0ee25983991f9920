#include "game/ui/Fade.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace zelv {

ZELV_REGISTER_COMPONENT(Fade)

void Fade::Reflect(TypeBuilder<Fade>& t) {
  t.Field("animator", &Fade::animator);
}

void Fade::Awake() { animator = GetComponent<Animator>(); }

void Fade::SetAnimState(const std::string& stateName, bool state) {
  // Scene changes may call this on an overlay whose object has not been active yet,
  // so it has not taken its animator; look it up then rather than lose the flag.
  if (!animator) animator = GetComponent<Animator>();
  if (animator) animator->SetBool(stateName, state);
}

}  // namespace zelv
