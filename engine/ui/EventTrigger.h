#pragma once
// A pointer event dispatcher: other components add entries (an event kind and a
// callback) and it calls them when its object gets that event. Kinds without an
// entry pass on to the parents, so a dispatcher that only plays hover and click
// sounds does not keep a scroll view from being dragged.
#include "engine/core/ReflectionFwd.h"
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/core/Event.h"

namespace zelv {

// Scene data binds dispatcher entries to operations with no argument or a fixed one;
// the event data itself is not something an operation can take.
template <>
struct FieldCodec<Event<BaseEventData&>> {
  static void Read(const Json& v, Event<BaseEventData&>& out, ReadContext& ctx);
};

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
 public:
  ZELV_COMPONENT(EventTrigger)
  static void Reflect(TypeBuilder<EventTrigger>& t);
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    Event<BaseEventData&> callback;
    static void Reflect(TypeBuilder<Entry>& t);
  };
  std::vector<Entry> triggers;

  // Adds an entry; returns it so more listeners can join.
  Entry& AddEntry(EventTriggerType type, std::function<void(BaseEventData&)> fn);

  bool WantsEvent(EventTriggerType type) const override;

  void OnPointerEnter(PointerEventData& e) override { Dispatch(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { Dispatch(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { Dispatch(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Dispatch(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Dispatch(EventTriggerType::PointerClick, e); }
  void OnInitializePotentialDrag(PointerEventData& e) override { Dispatch(EventTriggerType::InitializePotentialDrag, e); }
  void OnBeginDrag(PointerEventData& e) override { Dispatch(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Dispatch(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Dispatch(EventTriggerType::EndDrag, e); }
  void OnDrop(PointerEventData& e) override { Dispatch(EventTriggerType::Drop, e); }
  void OnScroll(PointerEventData& e) override { Dispatch(EventTriggerType::Scroll, e); }
  void OnUpdateSelected(BaseEventData& e) override { Dispatch(EventTriggerType::UpdateSelected, e); }
  void OnSelect(BaseEventData& e) override { Dispatch(EventTriggerType::Select, e); }
  void OnDeselect(BaseEventData& e) override { Dispatch(EventTriggerType::Deselect, e); }
  void OnSubmit(BaseEventData& e) override { Dispatch(EventTriggerType::Submit, e); }
  void OnCancel(BaseEventData& e) override { Dispatch(EventTriggerType::Cancel, e); }

 private:
  void Dispatch(EventTriggerType type, BaseEventData& e);
};

}  // namespace zelv
