/*
 * Chooses a livery for one car and puts it on the car's meshes. Init reads the setting, loads the
 * PNG files of the model's folder at full size, draws one number and gives the listed renderers a
 * single shared material. With the setting off, with no texture found or with a draw of 0 it
 * returns early and leaves the materials alone.
 */
#include "game/content/TramRepaint.h"

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Debug.h"
#include "engine/platform/Random.h"
#include "game/content/RepaintFiles.h"
#include "game/storage/FilePrefs.h"
#include "game/vehicle/Tram.h"

namespace zelv {

namespace fs = std::filesystem;

void TramRepaint::Reflect(TypeBuilder<TramRepaint>& t) {
  t.Field("main", &TramRepaint::main)
      .Field("applyRandomRepaint", &TramRepaint::applyRandomRepaint)
      .Field("folderName", &TramRepaint::folderName)
      .Field("filesPath", &TramRepaint::filesPath)
      .Field("repaintableMeshes", &TramRepaint::repaintableMeshes);
}

std::shared_ptr<Texture> TramRepaint::LoadTexture(const std::string& path) {
  return RepaintFiles::LoadFullTexture(path);
}

void TramRepaint::Init(Tram* tram) {
  main = tram;
  applyRandomRepaint = FilePrefs::GetInt("ApplyRandomRepaints", 0) == 1;
  if (!applyRandomRepaint) return;
  filesPath = RepaintFiles::LibraryRoot();
  // Init can run again for the same car; textures kept from the last run would be listed twice.
  textures.clear();
  const std::string folder = (fs::path(filesPath) / folderName).string();
  for (const std::string& file : RepaintFiles::ListPngFiles(folder))
    if (auto t = LoadTexture(file)) textures.push_back(std::move(t));
  if (textures.empty()) {
    Debug::Log("Включены случайные перекраски, но для троллейбуса " + tram->gameObject()->name +
               " не найдено перекрасок по пути: " + folder);
    return;
  }
  // 0 keeps the template livery; k applies the k-th repaint in file order.
  const int choice = Random::Range(0, static_cast<int>(textures.size()) + 1);
  // With three textures the draw runs from 0 to 3, and index choice - 1 from 0 to 2.
  if (choice == 0) return;
  std::shared_ptr<Material> material;
  for (const Ref<MeshRenderer>& m : repaintableMeshes) {
    MeshRenderer* r = m.get();
    if (!r) continue;
    // Made once, from the first live renderer's shared material, then reused for the others.
    if (!material)
      material = RepaintFiles::MakeRepaintMaterial(textures[static_cast<size_t>(choice - 1)], r->sharedMaterial.get());
    r->SetMaterial(material);
    r->SetEnabled(false);
    r->SetEnabled(true);
  }
}

}  // namespace zelv
