#pragma once
// The sound of a car's current collector (pantograph or trolley poles) going up to
// the wire or down: a one-shot on the collector whenever the car's collector state
// changes, at the model's volume setting.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;

class CollectorSound : public Component {
 public:
  ZELV_COMPONENT(CollectorSound)
  static void Reflect(TypeBuilder<CollectorSound>& t);
  Ref<AudioSource> source;

  void Start() override;
  void Update() override;

 private:
  Ref<Tram> car_;
  bool up_ = false;
};

}  // namespace zelv
