/*
 * Fills a dropdown with the repaint images found for the player's current car and puts the chosen
 * one on its meshes. ReloadList finds the car through the switcher, matches its object name
 * against repaintProperties and loads that model's folder; Update calls it again when the name
 * changes. ApplyRepaint relies on the state this leaves behind: currentTram picks the entry, and
 * textures holds one image for each dropdown option after the first, in the same order.
 */
#include "game/content/Repaints.h"

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/RepaintFiles.h"
#include "game/fleet/Switcher.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizedFont.h"
#include "game/storage/StatisticSystem.h"
#include "game/vehicle/Tram.h"

namespace zelv {

namespace fs = std::filesystem;

void RepaintProperties::Reflect(TypeBuilder<RepaintProperties>& t) {
  t.Field("tramName", &RepaintProperties::tramName)
      .Field("material", &RepaintProperties::material)
      .Field("folderName", &RepaintProperties::folderName)
      .Field("default_texture", &RepaintProperties::default_texture)
      .Field("canBeRepainted", &RepaintProperties::canBeRepainted);
}

void Repaints::Reflect(TypeBuilder<Repaints>& t) {
  t.Field("repaintProperties", &Repaints::repaintProperties)
      .Field("text", &Repaints::text)
      .Field("switcher", &Repaints::switcher)
      .Field("dropdown", &Repaints::dropdown)
      .Field("GooglePlayWarn", &Repaints::GooglePlayWarn)
      .Method("ReloadList", &Repaints::ReloadList)
      .Method("ApplyRepaint", &Repaints::ApplyRepaint);
}

namespace {

// Null when there is no switcher or currentTram lies outside 0 to trams.size() - 1; callers then
// leave the car alone.
Tram* PlayerCar(Switcher* s) {
  if (!s || s->currentTram < 0 || s->currentTram >= static_cast<int>(s->trams.size())) return nullptr;
  return s->trams[static_cast<size_t>(s->currentTram)].get();
}

std::string LocalizedValue(const std::string& key) { return LocalizationManager::Instance()->GetLocalizedValue(key); }

}  // namespace

std::shared_ptr<Texture> Repaints::LoadTexture(const std::string& path) { return RepaintFiles::LoadFullTexture(path); }

void Repaints::Start() { ReloadList(); }

void Repaints::Update() {
  Tram* car = PlayerCar(switcher.get());
  // In the first scene the language table may arrive after the first build.
  const bool tableNow = LocalizationManager::Instance()->isInitialized;
  // ReloadList stores the name and the table flag it was built with, so this turns false after one
  // rebuild instead of decoding the images again every frame.
  if (car && (car->gameObject()->name != currentTram || (tableNow && !builtWithTable_))) ReloadList();
}

void Repaints::ReloadList() {
  filesPath = RepaintFiles::LibraryRoot();
  if (GameObject* w = GooglePlayWarn.get()) w->SetActive(false);
  textures.clear();
  if (Text* label = text.get()) {
    auto [font, style] = LocalizedFont::Instance()->GetLocalizedFont();
    if (font) label->SetFont(font);
    label->SetFontStyle(style);
  }
  Tram* car = PlayerCar(switcher.get());
  if (!car) return;
  currentTram = car->gameObject()->name;
  builtWithTable_ = LocalizationManager::Instance()->isInitialized;
  Dropdown* d = dropdown.get();
  for (const RepaintProperties& p : repaintProperties) {
    if (p.tramName != currentTram) continue;
    if (d) {
      d->ClearOptions();
      d->AddOptions(std::vector<std::string>{LocalizedValue("стандарт")});
    }
    if (!p.canBeRepainted) {
      if (Text* label = text.get()) label->SetText(LocalizedValue("троллейбуснеподдерживаетперекраски"));
      continue;
    }
    const std::string folder = (fs::path(filesPath) / p.folderName).string();
    std::vector<std::string> names;
    for (const std::string& file : RepaintFiles::ListPngFiles(folder)) {
      // A file that does not decode is left out rather than offered as noise.
      if (auto t = LoadTexture(file)) {
        // Texture and name are added together, which keeps option n matched to textures[n - 1]
        // even when a file between them is skipped.
        textures.push_back(std::move(t));
        names.push_back(RepaintFiles::RepaintName(file));
      }
    }
    if (d) d->AddOptions(names);
    if (Text* label = text.get()) label->SetText(LocalizedValue("путьперекрасок") + " \n" + folder);
  }
  if (d) d->RefreshShownValue();
}

void Repaints::ApplyRepaint() {
  Tram* car = PlayerCar(switcher.get());
  if (!car || !dropdown) return;
  const int v = dropdown->value();
  // Option 0 is the standard livery. With three textures, values 1 to 3 select textures[0] to
  // textures[2]; 0, or 4 and above, fall back to standard.
  const bool standard = v < 1 || v > static_cast<int>(textures.size());
  for (RepaintProperties& p : repaintProperties) {
    if (p.tramName != currentTram) continue;
    std::vector<Ref<MeshRenderer>>& meshes = car->tramRepaint.repaintableMeshes;
    if (!meshes.empty()) {
      if (standard) {
        if (p.material) p.material->SetMainTexture(p.default_texture);
        for (const Ref<MeshRenderer>& m : meshes)
          if (MeshRenderer* r = m.get()) r->SetMaterial(p.material);
      } else {
        // A new material is made for these meshes, so the model's shared one keeps its own
        // texture; it is passed in just for its cut-out settings.
        auto material = RepaintFiles::MakeRepaintMaterial(textures[static_cast<size_t>(v - 1)], p.material.get());
        for (const Ref<MeshRenderer>& m : meshes)
          if (MeshRenderer* r = m.get()) r->SetMaterial(material);
        StatisticSystem::SetInt("Repainted", StatisticSystem::GetInt("Repainted", 0) + 1);
      }
    } else if (p.material) {
      // With no meshes listed, the texture goes into the shared material itself, so whatever else
      // uses that material changes too.
      p.material->SetMainTexture(standard ? p.default_texture : textures[static_cast<size_t>(v - 1)]);
    }
  }
}

}  // namespace zelv
