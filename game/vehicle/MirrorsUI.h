#pragma once
// The mirror overlay of the cab view: shown only while the player looks from their
// car's cab (its second camera) with the "Mirrors" setting on, and not while the free
// camera flies over the map.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Switcher;
class FreeCam;

class MirrorsUI : public Component {
 public:
  ZELV_COMPONENT(MirrorsUI)
  static void Reflect(TypeBuilder<MirrorsUI>& t);
  Ref<Switcher> switcher;
  Ref<GameObject> mirrors;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  // Whether the overlay should show now.
  bool OverlayWanted() const;

 private:
  void Apply();
  Ref<FreeCam> freeCam_;
};

}  // namespace zelv
