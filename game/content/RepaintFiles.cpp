/*
 * Finds repaint images in the library folder and turns them into textures and materials for the
 * rest of the game. The functions keep no state between calls: a folder goes in, paths come out,
 * and each path can then be decoded and wrapped in a material.
 */
#include "game/content/RepaintFiles.h"

#include <filesystem>

#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/render/Material.h"

namespace zelv {

namespace fs = std::filesystem;

std::string RepaintFiles::LibraryRoot() {
  return (fs::absolute(Application::persistentDataPath()).lexically_normal() / "Repaints").string();
}

std::vector<std::string> RepaintFiles::ListPngFiles(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  // The error_code forms do not throw: a folder that cannot be opened or read further ends the
  // loop, and the paths found so far are returned.
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path& p = it->path();
    // The comparison is case-sensitive, so "a.PNG" is passed over, as is a folder named "x.png".
    if (p.extension() == ".png" && it->is_regular_file(ec)) out.push_back(p.string());
  }
  return out;
}

std::string RepaintFiles::RepaintName(const std::string& path) { return fs::path(path).stem().string(); }

std::shared_ptr<Texture> RepaintFiles::LoadFullTexture(const std::string& path) {
  std::string error;
  auto texture = Texture::LoadPNG(path, &error);
  if (!texture) {
    Debug::LogWarning("Не удалось загрузить перекраску " + path + ": " + error);
    return nullptr;
  }
  texture->name = RepaintName(path);
  return texture;
}

std::shared_ptr<Material> RepaintFiles::MakeRepaintMaterial(std::shared_ptr<Texture> texture,
                                                            const Material* replaced) {
  auto m = std::make_shared<Material>("Standard");
  m->name = "Repaint " + (texture ? texture->name : std::string());
  m->SetColor(Color(1, 1, 1, 1));
  m->SetFloat("_Glossiness", 0);
  m->SetFloat("_SpecularHighlights", 0);
  m->SetFloat("_GlossyReflections", 0);
  m->EnableKeyword("_SPECULARHIGHLIGHTS_OFF");
  m->EnableKeyword("_GLOSSYREFLECTIONS_OFF");
  if (replaced && replaced->isCutout()) {
    // Mode and cutoff are copied together; when the replaced material is null or has no cut-out,
    // the new one keeps its defaults.
    m->SetFloat("_Mode", replaced->GetFloat("_Mode"));
    m->SetFloat("_Cutoff", replaced->GetFloat("_Cutoff"));
  }
  m->SetMainTexture(std::move(texture));
  return m;
}

}  // namespace zelv
