#pragma once
// The interface's two sounds, one per scene: a soft tick when the pointer enters a
// control and a click when one is clicked, played once each on the audio source of
// this object, over whatever is playing already (its volume follows the interface
// volume setting through the TrollVolume beside it).
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace zelv {

template <class T>
class TypeBuilder;

// Final: every button looks it up when it starts, and a final type answers that from
// its own list instead of a walk over the scene.
class UI_Sounds final : public Component {
 public:
  ZELV_COMPONENT(UI_Sounds)
  static void Reflect(TypeBuilder<UI_Sounds>& t);
  Ref<AudioSource> audioSource;
  std::shared_ptr<AudioClip> pointerEnter;
  std::shared_ptr<AudioClip> pointerClick;

  void Start() override;
  void PointerEnter();
  void PointerClick();
};

}  // namespace zelv
