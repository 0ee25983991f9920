/*
 * Keeps the steering type and the handle sensitivity in FilePrefs and shows a localized list of
 * keys and gamepad buttons. Awake settles the controls and the store before Start adds the
 * listeners, and later changes are stored at once. HandleSpeedFactor reads the store on each call,
 * so it follows a new setting without needing this screen. Relabel builds the texts and runs again
 * once the language table has been read.
 */
#include "game/settings/ControlSettings.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "game/settings/ScreenText.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

void ControlSettings::Reflect(TypeBuilder<ControlSettings>& t) {
  t.Field("steerType", &ControlSettings::steerType)
      .Field("handleSensitivity", &ControlSettings::handleSensitivity)
      .Field("handleSensitivityValue", &ControlSettings::handleSensitivityValue)
      .Field("bindings", &ControlSettings::bindings)
      .Method("OnSteerTypeChanged", &ControlSettings::OnSteerTypeChanged)
      .Method("OnSensitivityChanged", &ControlSettings::OnSensitivityChanged);
}

// The list is built on the first call and shared by reference after that. Each entry holds a
// localization key, the keyboard text and the gamepad text, which is empty when there is no
// gamepad button. It is used here for display only; editing it changes the shown help and binds
// nothing.
const std::vector<ControlSettings::Binding>& ControlSettings::Bindings() {
  static const std::vector<Binding> list = {
      {"клавишаконтроллер", "W / S, ↑ / ↓", "L ↕"},
      {"клавишаконтроллерноль", "X", "D-pad ↓"},
      {"клавишаследующийвагон", "Tab", "RB"},
      {"клавишапредыдущийвагон", "Shift + Tab", "LB"},
      {"камера", "C", "Y"},
      {"двери", "Q", "A"},
      {"токоприёмник", "T", "B"},
      {"клавишалевыйповоротник", "1", "D-pad ←"},
      {"клавишаправыйповоротник", "2", "D-pad →"},
      {"аварийка", "3", "X"},
      {"автопилот", "M", "D-pad ↑"},
      {"гудок", "H", "RT"},
      {"клавишаэкранныекнопки", "O", ""},
      {"свободнаякамера", "Insert", "Back"},
      {"клавишапауза", "Esc", "Start"},
      {"клавишаинтерфейс", "F1", ""},
      {"клавишаотладка", "F2", ""},
      {"клавишаполныйэкран", "F11", ""},
  };
  return list;
}

std::string ControlSettings::BindingText() {
  std::string out;
  const std::string pad = ScreenText::LocalizedValue("геймпад");
  for (const Binding& b : Bindings()) {
    // The break goes before every entry but the first, so the text does not end in an empty line.
    if (!out.empty()) out += "\n";
    out += ScreenText::LocalizedValue(b.action) + ": " + b.keys;
    // Looks at the first character: an empty gamepad text, as for F1, leaves this part out.
    if (*b.pad) out += "   · " + pad + " " + b.pad;
  }
  return out;
}

float ControlSettings::HandleSpeedFactor() {
  const int percent = FilePrefs::GetInt("HandleSensitivity", kDefaultSensitivity);
  // Turns percent into a factor within limits: 150 gives 1.5, while 10 is raised to 0.25 and 1000
  // is held at 4. A stored 0 therefore cannot stop the handle.
  return std::clamp(static_cast<float>(percent) / 100.0f, 0.25f, 4.0f);
}

void ControlSettings::Awake() {
  if (FilePrefs::HasKey("SteerType")) {
    if (steerType) steerType->SetValueWithoutNotify(FilePrefs::GetInt("SteerType", 0));
  } else {
    // With nothing stored, the dropdown's own value becomes the setting, or 0 when there is no
    // dropdown.
    FilePrefs::SetInt("SteerType", steerType ? steerType->value() : 0);
  }
  if (FilePrefs::HasKey("HandleSensitivity")) {
    if (handleSensitivity) {
      handleSensitivity->SetValueWithoutNotify(static_cast<float>(FilePrefs::GetInt("HandleSensitivity", kDefaultSensitivity)));
    }
  } else {
    FilePrefs::SetInt("HandleSensitivity", kDefaultSensitivity);
    // Unlike the steering type, the slider is moved to the default here, so that it agrees with
    // the number just stored.
    if (handleSensitivity) handleSensitivity->SetValueWithoutNotify(static_cast<float>(kDefaultSensitivity));
  }
}

void ControlSettings::Start() {
  if (steerType) steerType->onValueChanged.AddListener([this](int v) { OnSteerTypeChanged(v); });
  if (handleSensitivity) handleSensitivity->onValueChanged.AddListener([this](float v) { OnSensitivityChanged(v); });
  ScreenText::Style(handleSensitivityValue.get());
  ScreenText::Style(bindings.get());
  Relabel();
  if (ScreenText::TableLoading()) StartCoroutine(RelabelWhenLoaded(), "RelabelWhenLoaded");
}

Task ControlSettings::RelabelWhenLoaded() {
  co_await WaitWhile([] { return ScreenText::TableLoading(); });
  Relabel();
}

void ControlSettings::Relabel() {
  if (handleSensitivityValue && handleSensitivity) {
    // Rounded the same way as the stored value: a slider at 99.6 reads 100% and is stored as 100.
    handleSensitivityValue->SetText(ScreenText::LocalizedValue("чувствительностьконтроллера") + " " +
                                   std::to_string(Mathf::RoundToInt(handleSensitivity->value())) + "%");
  }
  if (bindings) bindings->SetText(BindingText());
}

void ControlSettings::OnSteerTypeChanged(int value) { FilePrefs::SetInt("SteerType", value); }

void ControlSettings::OnSensitivityChanged(float value) {
  FilePrefs::SetInt("HandleSensitivity", Mathf::RoundToInt(value));
  // Relabel takes the number from the slider, not from value, and rewrites the list of bindings as
  // well.
  Relabel();
}

}  // namespace zelv
