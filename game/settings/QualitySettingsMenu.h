#pragma once
// The graphics screen: a quality preset (the engine's six levels), the detailed
// values (shadow type and resolution, multisampling, texture resolution, anisotropic
// filtering) and the render resolution in steps of 5 % of the screen size.
//
// The resolution scale is stored ("Resolution", an index into `scale`) and applied on
// every change, as the renderer's render scale: the 3D image is drawn smaller and
// scaled up, the window and the interface stay as they are. A preset takes effect at
// once but is not stored; the apply button stores the detailed values and the preset
// ("QualityLevel"), and every start of the game and of the screen applies the stored
// ones again. Values the graphics device cannot do are not offered.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"

namespace zelv {

template <class T>
class TypeBuilder;

class QualitySettingsMenu : public Component {
 public:
  ZELV_COMPONENT(QualitySettingsMenu)
  static void Reflect(TypeBuilder<QualitySettingsMenu>& t);
  Ref<Dropdown> resolutions;  // kept empty and disabled
  Ref<Dropdown> resolutionScale;
  Ref<Dropdown> qualityPreset;
  Ref<Dropdown> antiAliasing;
  Ref<Dropdown> shadowQuality;
  Ref<Dropdown> shadowRes;
  Ref<Dropdown> textureRes;
  Ref<Dropdown> anisotropic;
  Ref<Button> applyButton;
  Ref<Button> revertButton;
  Ref<Toggle> fullscreenToggle;
  Ref<Toggle> vSyncToggle;
  std::vector<int> aliasing = {0, 2, 4, 8};
  std::vector<int> texRes = {0, 1, 2, 3};
  std::vector<int> af = {0, 2, 4, 8, 16};
  std::vector<std::string> shadowQualityList;
  std::vector<std::string> shadowResolutionList;
  std::vector<std::string> qualityNamesList;
  int aniso = 16;
  std::vector<int> scale = {100, 95, 90, 85, 80, 75, 70, 65, 60, 55, 50, 45, 40, 35, 30, 25};
  int originalWidth = 0;
  int originalHeight = 0;

  void Start() override;

  // Handlers, bound by the screen itself.
  void UpdateResolution(int index);
  void ApplyPresets();
  void ApplySettings();
  void PresetsSettings();

  // The render size for a screen of `width` x `height` at `percent` % (rounded in
  // single precision, halves to even): 1080 x 2400 at 50 % is 540 x 1200.
  static void ScaledSize(int width, int height, int percent, int& outWidth, int& outHeight);
  // The stored graphics settings applied to the engine: the stored preset, then the
  // detailed values, anisotropic filtering and the render scale; and the target frame
  // rate of 60. Run at every start of the game, before the first scene.
  static void RestoreStoredSettings();
  // The localization key shown for a quality level, texture reduction, shadow type or
  // shadow resolution name; "" for a value the table does not have (shown "Error").
  static std::string QualityKey(const std::string& levelName);
  static std::string TextureKey(int reduction);
  static std::string ShadowQualityKey(const std::string& name);
  static std::string ShadowResolutionKey(const std::string& name);

 private:
  // Loads the stored detailed values into the engine (each defaulting to the engine's).
  static void LoadStored(int& anisoLevel);
  static void ApplyAniso(int level);
  static void ApplyRenderScale(int percent);
  void BuildMenu();
  void SelectCurrent();
  std::vector<int> offeredAliasing_, offeredAf_;
  int resolutionIndex_ = 0;
};

}  // namespace zelv
