/*
 * Ties a dropdown to one stored number: Awake shows the stored value or creates it, Start begins
 * to listen, and each later pick is written back.
 */
#include "game/settings/VegParam.h"

#include "engine/core/Reflection.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

void VegParam::Reflect(TypeBuilder<VegParam>& t) {
  t.Field("disableVegetation", &VegParam::disableVegetation).Method("ChangeVegetationParam", &VegParam::ChangeVegetationParam);
}

void VegParam::Awake() {
  int shown = kDefault;
  if (FilePrefs::HasKey("DisableVegetation")) {
    shown = FilePrefs::GetInt("DisableVegetation", kDefault);
  } else {
    FilePrefs::SetInt("DisableVegetation", kDefault);
  }
  // Set without notifying, so showing the stored index does not count as a pick.
  if (Dropdown* d = disableVegetation.get()) d->SetValueWithoutNotify(shown);
}

void VegParam::Start() {
  if (Dropdown* d = disableVegetation.get()) d->onValueChanged.AddListener([this](int v) { ChangeVegetationParam(v); });
}

void VegParam::ChangeVegetationParam(int value) { FilePrefs::SetInt("DisableVegetation", value); }

}  // namespace zelv
