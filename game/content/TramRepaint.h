#pragma once
// Livery of a car (sub-object of the vehicle root). The random repaint on enabling
// comes with the repaint work; for now the root wires it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Tram;

class TramRepaint {
 public:
  static void Reflect(TypeBuilder<TramRepaint>& t);
  Ref<Tram> main;
  bool applyRandomRepaint = false;
  std::string folderName = "ZiU";
  std::string filesPath;
  std::vector<std::shared_ptr<Texture>> textures;
  std::vector<Ref<MeshRenderer>> repaintableMeshes;

  void Init(Tram* tram);
};

}  // namespace zelv
