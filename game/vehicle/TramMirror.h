#pragma once
// Rear-view mirror of a car (sub-object of the vehicle root): a camera drawing into a
// texture, which the car's mirror meshes and the cab view's mirror overlay show. With
// the "Mirrors" setting on it runs only on the player's car; with it off, on none.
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
  // Every frame step of every car.
  void UpdateMirrors();

  // The "Mirrors" setting: any value but 0 turns the mirrors on.
  static bool MirrorsOn();
};

}  // namespace zelv
