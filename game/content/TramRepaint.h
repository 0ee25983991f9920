#pragma once
// Livery of a car (sub-object of the vehicle root). With the setting
// "ApplyRandomRepaints" at 1, each time the car is enabled it draws one of its
// model's repaints or its own template livery, each with the same chance.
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
  static std::shared_ptr<Texture> LoadTexture(const std::string& path);
};

}  // namespace zelv
