#pragma once
// A choice among options (texts with optional images). The caption shows the chosen
// option; a click opens a list built after the item template (its size, background,
// item height, label and check styles), above everything else, scrolled to the
// choice and flipped upwards when it would leave the screen. Choosing an item or
// clicking outside closes it.
#include "engine/core/ReflectionFwd.h"
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/core/Event.h"

namespace zelv {

class Toggle;

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
 public:
  ZELV_COMPONENT(Dropdown)
  static void Reflect(TypeBuilder<Dropdown>& t);
  struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
    static void Reflect(TypeBuilder<OptionData>& t);
  };

  Ref<RectTransform> templateRect;  // the list's look; kept inactive
  Ref<Text> captionText;
  Ref<Image> captionImage;
  Ref<Text> itemText;    // the label of the template's item
  Ref<Image> itemImage;  // the image of the template's item
  std::vector<OptionData> options;
  Event<int> onValueChanged;

  // The chosen option's index; 0 when there are no options.
  int value() const;
  void SetValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  // Shows the chosen option in the caption (after the options were changed).
  void RefreshShownValue();
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<OptionData>& more);
  // Removes every option; the value becomes 0.
  void ClearOptions();

  void Show();
  void Hide();
  bool IsExpanded() const { return list_.get() != nullptr; }
  // The open list's object (none when closed).
  GameObject* listObject() const { return list_.get(); }
  // The open list's items in option order.
  std::vector<Toggle*> listItems() const;

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnCancel(BaseEventData& e) override;

 private:
  void Set(int v, bool notify);
  void OnSelectItem(int index);
  int value_ = 0;
  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
  std::vector<Ref<Toggle>> items_;
};

}  // namespace zelv
