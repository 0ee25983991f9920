#pragma once
// Rear-view mirror of a car (sub-object of the vehicle root): a camera drawing into a
// texture on the player's car. The mirror switching comes with the mirrors work; for
// now the root wires it and calls its frame step.
#include <memory>

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;

class TramMirror {
 public:
  static void Reflect(TypeBuilder<TramMirror>& t);
  Ref<Tram> main;
  std::shared_ptr<RenderTexture> renderTexture;
  Ref<Camera> mirror;

  void Init(Tram* tram);
  void UpdateMirrors();
};

}  // namespace zelv
