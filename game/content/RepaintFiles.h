#pragma once
// The repaint library on disk: its folders, listing a model folder's repaints and
// loading them as textures.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace zelv {

class RepaintFiles {
 public:
  // persistent data folder / "Repaints".
  static std::string LibraryRoot();
  // The "*.png" files of a folder, full paths, in the order the file system lists
  // them; empty when the folder does not exist.
  static std::vector<std::string> ListPngFiles(const std::string& folder);
  // The file name without its extension: what lists and previews show.
  static std::string RepaintName(const std::string& path);
  // Reads and decodes a repaint at full size. Null, with a warning naming the file,
  // when it is not a decodable image (a broken file would paint the car in noise).
  static std::shared_ptr<Texture> LoadFullTexture(const std::string& path);
  // The repaint material: standard shader, white, no gloss, no specular highlights
  // or reflections, the repaint as main texture. It keeps the cut-out of the
  // livery it replaces, whose transparent pixels are the windows.
  static std::shared_ptr<class Material> MakeRepaintMaterial(std::shared_ptr<Texture> texture,
                                                             const class Material* replaced);
};

}  // namespace zelv
