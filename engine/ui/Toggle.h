#pragma once
// An on/off control: a click flips it (within a toggle group, turning one on turns
// the others off) and its check graphic fades in or out.
#include "engine/core/ReflectionFwd.h"
#include "engine/ui/Selectable.h"
#include "engine/core/Event.h"

namespace zelv {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  ZELV_COMPONENT(Toggle)
  static void Reflect(TypeBuilder<Toggle>& t);
  enum class ToggleTransition { None, Fade };

  ToggleTransition toggleTransition = ToggleTransition::Fade;
  Ref<Graphic> graphic;  // shown when on
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* group);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void PlayEffect(bool instant);
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
  Ref<Graphic> shown_;  // the check graphic the state was last shown on
};

ZELV_ENUM_NAMES(Toggle::ToggleTransition, {{"None", Toggle::ToggleTransition::None}, {"Fade", Toggle::ToggleTransition::Fade}})

}  // namespace zelv
