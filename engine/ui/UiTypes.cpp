// The component types of this folder that scene and template files name,
// and the asset kinds they read.
// A new component type of the folder is added to this list.
#include "engine/EngineTypes.h"

#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Font.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SteeringWheel.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/VirtualAxisButton.h"
#include "engine/ui/VirtualButton.h"
#include "engine/ui/VirtualJoystick.h"

namespace zelv {

// Two kinds of entry follow: component types go to ComponentRegistry as template arguments, while
// asset kinds register a loader through a static function of their own. The component entries are
// in alphabetical order, which makes a gap easy to spot. A new entry also needs its header among
// the includes above, since the type is used here by name.
void RegisterUiTypes() {
  ComponentRegistry::Register<Button>();
  ComponentRegistry::Register<Canvas>();
  ComponentRegistry::Register<CanvasGroup>();
  ComponentRegistry::Register<CanvasScaler>();
  ComponentRegistry::Register<ContentSizeFitter>();
  ComponentRegistry::Register<Dropdown>();
  ComponentRegistry::Register<EventTrigger>();
  ComponentRegistry::Register<GridLayoutGroup>();
  ComponentRegistry::Register<HorizontalLayoutGroup>();
  ComponentRegistry::Register<Image>();
  ComponentRegistry::Register<InputField>();
  ComponentRegistry::Register<LayoutElement>();
  ComponentRegistry::Register<RawImage>();
  ComponentRegistry::Register<RectMask2D>();
  ComponentRegistry::Register<RectTransform>();
  ComponentRegistry::Register<ScrollRect>();
  ComponentRegistry::Register<Scrollbar>();
  // Selectable is listed in its own right, although Toggle, VirtualAxisButton and VirtualButton
  // also name it as their base when they describe their fields.
  ComponentRegistry::Register<Selectable>();
  ComponentRegistry::Register<Slider>();
  ComponentRegistry::Register<SteeringWheel>();
  ComponentRegistry::Register<Text>();
  ComponentRegistry::Register<Toggle>();
  ComponentRegistry::Register<ToggleGroup>();
  // Its base HorizontalOrVerticalLayoutGroup has no entry; the horizontal and vertical groups are
  // the concrete types listed.
  ComponentRegistry::Register<VerticalLayoutGroup>();
  ComponentRegistry::Register<VirtualAxisButton>();
  ComponentRegistry::Register<VirtualButton>();
  ComponentRegistry::Register<VirtualJoystick>();
  // Sprites and fonts are assets that components refer to, not components themselves, so they are
  // not given to ComponentRegistry.
  Sprite::RegisterLoader();
  Font::RegisterLoader();
}

}  // namespace zelv
