/*
 * Builds the text of the statistics window and fits the scrolled content to it. OnEnable chooses
 * the model list, from a spawner's catalogue or else from the cars in the scene, and BuildText
 * joins it with the values of StatisticSystem. The store is only read here, so the window shows
 * the figures as they stood when it was enabled.
 */
#include "game/storage/Stats.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/formats/NumberFormat.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "game/bots/TramStatistic.h"
#include "game/fleet/SpawnerRemover.h"
#include "game/localization/LocalizationManager.h"
#include "game/storage/StatisticSystem.h"
#include "game/vehicle/Tram.h"

namespace zelv {

void Stats::Reflect(TypeBuilder<Stats>& t) {
  t.Field("text", &Stats::text)
      .Field("spawner", &Stats::spawner)
      .Field("contentRect", &Stats::contentRect)
      .Field("scrollRect", &Stats::scrollRect);
}

std::vector<Stats::ModelRecord> Stats::MapModels() {
  std::vector<ModelRecord> models;
  for (Tram* car : FindObjectsOfType<Tram>(true)) {
    const std::string& name = car->gameObject()->name;
    auto same = [&name](const ModelRecord& m) { return m.tramName == name; };
    // Keeps the first appearance of each name, so cars named A, B, A give the list A, B. Scene
    // models are all marked enabled, as no catalogue says otherwise.
    if (std::none_of(models.begin(), models.end(), same)) models.push_back({name, true});
  }
  return models;
}

std::vector<Stats::ModelRecord> Stats::CatalogueModels(const SpawnerRemover& catalogue) {
  std::vector<ModelRecord> models;
  for (const TramProperties& p : catalogue.tramProperties) models.push_back({p.tramName, p._enabled});
  return models;
}

std::string Stats::BuildText(const std::vector<ModelRecord>& models) {
  LocalizationManager* lang = LocalizationManager::Instance();
  auto L = [lang](const char* key) { return lang->GetLocalizedValue(key); };
  const Culture& culture = Culture::Current();

  // Runs parallel to `models`: index k means the same model in both, and each mileage is looked up
  // once for the total, the favourite and the model's line.
  std::vector<float> mileage;
  mileage.reserve(models.size());
  for (const ModelRecord& m : models) mileage.push_back(StatisticSystem::GetFloat(TramStatistic::MileageKey(m.tramName), 0));
  // The first model with the largest mileage; a later one wins only with more.
  std::string favourite = models.empty() ? L("нет") : models[0].tramName;
  double total = 0;
  // Starting from the first model's own mileage means that when all mileages are 0 the first model
  // is named as favourite. Mileages 12, 30, 30 give the second.
  float best = models.empty() ? 0 : mileage[0];
  for (size_t k = 0; k < models.size(); ++k) {
    total += mileage[k];
    if (mileage[k] > best) {
      best = mileage[k];
      favourite = models[k].tramName;
    }
  }

  std::string out;
  out += L("временипроведеновигре") + ": " + NumberFormat::FormatInt(StatisticSystem::GetInt("Hour", 0), 2, culture) +
         ":" + NumberFormat::FormatInt(StatisticSystem::GetInt("Minute", 0), 2, culture) + "\n\n";
  out += L("любимыйтроллейбус") + ": " + favourite + "\n";
  out += L("общийпробег") + ": " + NumberFormat::FormatFixed(total, 2, culture) + " " + L("км") + "\n";
  out += L("перекрашенотрамваев") + ": " + NumberFormat::FormatInt(StatisticSystem::GetInt("Repainted", 0), culture) +
         "\n";
  out += L("перевезенопассажиров") + ": " +
         NumberFormat::FormatInt(StatisticSystem::GetInt("Passengers", 0), culture) + "\n\n";
  for (size_t k = 0; k < models.size(); ++k) {
    // Disabled models lose only their line; their mileage is already in the total and they can be
    // the favourite. With 10 km on an enabled model and 5 km on a disabled one, the total is 15
    // but the single line says 10.
    if (!models[k]._enabled) continue;
    out += L("пробег") + " " + models[k].tramName + ": " + NumberFormat::FormatFixed(mileage[k], 2, culture) + " " +
           L("км") + "\n";
  }
  return out;
}

void Stats::OnEnable() {
  Text* label = text.get();
  if (!label) return;
  const SpawnerRemover* catalogue = spawner ? spawner.get() : FindObjectOfType<SpawnerRemover>(true);
  label->SetText(BuildText(catalogue ? CatalogueModels(*catalogue) : MapModels()));
  if (RectTransform* content = contentRect.get()) {
    // The height is asked for after SetText, so it belongs to the new text. The scroll position
    // comes last, once the rebuild and canvas update have applied that height.
    content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, label->preferredHeight());
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
  }
  Canvas::ForceUpdateCanvases();
  if (ScrollRect* scroll = scrollRect.get()) scroll->SetVerticalNormalizedPosition(1);
}

}  // namespace zelv
