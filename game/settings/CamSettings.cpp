/*
 * Ties three sliders to whole numbers in FilePrefs and to their text labels. Awake settles the
 * sliders and the store before Start adds the listeners; after that each change rewrites its own
 * label and stores the rounded value. Relabel redraws the labels from the sliders without storing
 * anything, and runs again once the language table has been read.
 */
#include "game/settings/CamSettings.h"

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/formats/NumberFormat.h"
#include "game/settings/ScreenText.h"
#include "game/settings/StartSettings.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

namespace {

// A stored key moves its slider; an absent one is created with its default and the
// slider keeps the value the scene gave it.
void Load(Slider* slider, const char* key, int defaultValue) {
  if (FilePrefs::HasKey(key)) {
    // Set without notifying, so that loading a value is not taken for a change by the player.
    if (slider) slider->SetValueWithoutNotify(static_cast<float>(FilePrefs::GetInt(key, defaultValue)));
  } else {
    // Runs even when the slider is null, so the key exists afterwards whether or not the screen
    // has that slider.
    FilePrefs::SetInt(key, defaultValue);
  }
}

}  // namespace

void CamSettings::Reflect(TypeBuilder<CamSettings>& t) {
  t.Field("rdist", &CamSettings::rdist)
      .Field("fov", &CamSettings::fov)
      .Field("sensitivity", &CamSettings::sensitivity)
      .Field("rdistValue", &CamSettings::rdistValue)
      .Field("fovValue", &CamSettings::fovValue)
      .Field("sensitivityValue", &CamSettings::sensitivityValue)
      .Field("postEffects", &CamSettings::postEffects)
      .Field("usePE", &CamSettings::usePE);
}

void CamSettings::Awake() {
  Load(rdist.get(), "RenderDistance", StartSettings::kRenderDistance);
  Load(fov.get(), "FOV", StartSettings::kFov);
  Load(sensitivity.get(), "Sensitivity", StartSettings::kSensitivity);
  if (Toggle* pe = postEffects.get()) {
    pe->SetInteractable(false);
    pe->SetIsOnWithoutNotify(false);
  }
}

void CamSettings::Start() {
  // Only the value 1 shows the switch as on. Awake has already made it non-interactable, so this
  // affects just what is displayed.
  if (Toggle* pe = postEffects.get()) pe->SetIsOnWithoutNotify(usePE == 1);
  if (rdist) rdist->onValueChanged.AddListener([this](float v) { Rdist(v); });
  if (fov) fov->onValueChanged.AddListener([this](float v) { FOV(v); });
  if (sensitivity) sensitivity->onValueChanged.AddListener([this](float v) { Sensitivity(v); });
  for (Text* label : {rdistValue.get(), fovValue.get(), sensitivityValue.get()}) ScreenText::Style(label);
  // Awake moved the sliders silently, so no handler has written a label yet; this call gives them
  // their first text.
  Relabel();
  if (ScreenText::TableLoading()) StartCoroutine(RelabelWhenLoaded(), "RelabelWhenLoaded");
}

Task CamSettings::RelabelWhenLoaded() {
  co_await WaitWhile([] { return ScreenText::TableLoading(); });
  Relabel();
}

std::string CamSettings::Label(const std::string& name, float value, bool standard) {
  std::string s = name + " " + NumberFormat::FormatFloat(value);
  if (standard) s += " (" + ScreenText::LocalizedValue("стандарт") + ")";
  return s;
}

void CamSettings::Relabel() {
  if (rdist && rdistValue) rdistValue->SetText(Label(ScreenText::LocalizedValue("дальностьпрорисовки"), rdist->value(), false));
  // The note for the standard value needs exactly 60, the same test as in FOV, so both ways of
  // writing this label agree.
  if (fov && fovValue) fovValue->SetText(Label(ScreenText::LocalizedValue("уголобзора"), fov->value(), fov->value() == 60.0f));
  if (sensitivity && sensitivityValue) {
    // Rounded as in the Sensitivity handler, so the label gives the number that is stored.
    sensitivityValue->SetText(Label(ScreenText::LocalizedValue("чувствительностькамеры"), static_cast<float>(Mathf::RoundToInt(sensitivity->value())), false));
  }
}

void CamSettings::Rdist(float value) {
  if (rdistValue) rdistValue->SetText(Label(ScreenText::LocalizedValue("дальностьпрорисовки"), value, false));
  // The label takes the slider's value as it is, but the store takes the nearest whole number:
  // 70.4 is stored as 70, and the slider starts from 70 next time.
  FilePrefs::SetInt("RenderDistance", Mathf::RoundToInt(value));
}

void CamSettings::FOV(float value) {
  if (fovValue) fovValue->SetText(Label(ScreenText::LocalizedValue("уголобзора"), value, value == 60.0f));
  FilePrefs::SetInt("FOV", Mathf::RoundToInt(value));
}

void CamSettings::Sensitivity(float value) {
  // Rounded once for both uses: 3.6 goes to the label and to the store as 4.
  const int rounded = Mathf::RoundToInt(value);
  if (sensitivityValue) {
    sensitivityValue->SetText(Label(ScreenText::LocalizedValue("чувствительностькамеры"), static_cast<float>(rounded), false));
  }
  FilePrefs::SetInt("Sensitivity", rounded);
}

}  // namespace zelv
