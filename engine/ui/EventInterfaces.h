#pragma once
// The events the event system delivers, one small interface each. A component takes
// an event by deriving from its interface; events go to the hit object or, for the
// press, click, drag and scroll, to the first object up its parent chain that takes
// them.
#include "engine/core/ReflectionFwd.h"
#include "engine/ui/EventData.h"

namespace zelv {

enum class EventTriggerType {
  PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick,
  Drag, Drop, Scroll, UpdateSelected, Select, Deselect,
  InitializePotentialDrag, BeginDrag, EndDrag, Submit, Cancel
};
ZELV_ENUM_NAMES(EventTriggerType, {{"PointerEnter", EventTriggerType::PointerEnter}, {"PointerExit", EventTriggerType::PointerExit}, {"PointerDown", EventTriggerType::PointerDown}, {"PointerUp", EventTriggerType::PointerUp}, {"PointerClick", EventTriggerType::PointerClick}, {"Drag", EventTriggerType::Drag}, {"Drop", EventTriggerType::Drop}, {"Scroll", EventTriggerType::Scroll}, {"UpdateSelected", EventTriggerType::UpdateSelected}, {"Select", EventTriggerType::Select}, {"Deselect", EventTriggerType::Deselect}, {"InitializePotentialDrag", EventTriggerType::InitializePotentialDrag}, {"BeginDrag", EventTriggerType::BeginDrag}, {"EndDrag", EventTriggerType::EndDrag}, {"Submit", EventTriggerType::Submit}, {"Cancel", EventTriggerType::Cancel}})

class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
  // Whether this handler wants the event now. An event dispatcher with no entry for
  // a kind lets that kind pass on to its parents.
  virtual bool WantsEvent(EventTriggerType) const { return true; }
};

class IPointerEnterHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnScroll(PointerEventData& e) = 0;
};
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnUpdateSelected(BaseEventData& e) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSelect(BaseEventData& e) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnDeselect(BaseEventData& e) = 0;
};
class ISubmitHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSubmit(BaseEventData& e) = 0;
};
class ICancelHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnCancel(BaseEventData& e) = 0;
};

}  // namespace zelv
