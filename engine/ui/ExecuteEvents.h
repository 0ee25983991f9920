#pragma once
// Delivering one event to the components of an object, or to the first object up a
// parent chain that takes it. Exceptions thrown by a handler are logged and do not
// stop the others.
#include <exception>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/FastCast.h"

namespace zelv {

template <class H>
struct EventTraits;

#define ZELV_EVENT_TRAITS(Handler, Kind, Method, Data)                        \
  template <>                                                                 \
  struct EventTraits<Handler> {                                               \
    static constexpr EventTriggerType type = EventTriggerType::Kind;          \
    static void Call(Handler* h, BaseEventData& d) { h->Method(static_cast<Data&>(d)); } \
  };

ZELV_EVENT_TRAITS(IPointerEnterHandler, PointerEnter, OnPointerEnter, PointerEventData)
ZELV_EVENT_TRAITS(IPointerExitHandler, PointerExit, OnPointerExit, PointerEventData)
ZELV_EVENT_TRAITS(IPointerDownHandler, PointerDown, OnPointerDown, PointerEventData)
ZELV_EVENT_TRAITS(IPointerUpHandler, PointerUp, OnPointerUp, PointerEventData)
ZELV_EVENT_TRAITS(IPointerClickHandler, PointerClick, OnPointerClick, PointerEventData)
ZELV_EVENT_TRAITS(IInitializePotentialDragHandler, InitializePotentialDrag, OnInitializePotentialDrag, PointerEventData)
ZELV_EVENT_TRAITS(IBeginDragHandler, BeginDrag, OnBeginDrag, PointerEventData)
ZELV_EVENT_TRAITS(IDragHandler, Drag, OnDrag, PointerEventData)
ZELV_EVENT_TRAITS(IEndDragHandler, EndDrag, OnEndDrag, PointerEventData)
ZELV_EVENT_TRAITS(IDropHandler, Drop, OnDrop, PointerEventData)
ZELV_EVENT_TRAITS(IScrollHandler, Scroll, OnScroll, PointerEventData)
ZELV_EVENT_TRAITS(IUpdateSelectedHandler, UpdateSelected, OnUpdateSelected, BaseEventData)
ZELV_EVENT_TRAITS(ISelectHandler, Select, OnSelect, BaseEventData)
ZELV_EVENT_TRAITS(IDeselectHandler, Deselect, OnDeselect, BaseEventData)
ZELV_EVENT_TRAITS(ISubmitHandler, Submit, OnSubmit, BaseEventData)
ZELV_EVENT_TRAITS(ICancelHandler, Cancel, OnCancel, BaseEventData)
#undef ZELV_EVENT_TRAITS

class ExecuteEvents {
 public:
  // Calls every enabled handler of kind H on the object; false when there is none.
  template <class H>
  static bool Execute(GameObject* target, BaseEventData& data) {
    if (!target || !target->activeInHierarchy()) return false;
    std::vector<Ref<Component>> handlers;
    for (auto& c : target->components()) {
      auto* h = FastCast<H>(c.get());
      if (h && c->isActiveAndEnabled() && h->WantsEvent(EventTraits<H>::type)) handlers.emplace_back(c.get());
    }
    for (auto& ref : handlers) {
      Component* c = ref.get();
      if (!c || !c->isActiveAndEnabled()) continue;  // removed or switched off by an earlier handler
      try {
        EventTraits<H>::Call(FastCast<H>(c), data);
      } catch (const std::exception& e) {
        World::Get().ReportException(e);
      }
    }
    return !handlers.empty();
  }

  template <class H>
  static bool CanHandle(const GameObject* g) {
    if (!g || !g->activeInHierarchy()) return false;
    for (auto& c : g->components()) {
      auto* h = FastCast<H>(c.get());
      if (h && c->isActiveAndEnabled() && h->WantsEvent(EventTraits<H>::type)) return true;
    }
    return false;
  }

  // The object itself or the nearest ancestor that takes events of kind H.
  template <class H>
  static GameObject* GetEventHandler(GameObject* root) {
    for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent()) {
      if (CanHandle<H>(t->gameObject())) return t->gameObject();
    }
    return nullptr;
  }

  // Delivers to the first object up the chain that takes the event; returns it.
  template <class H>
  static GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& data) {
    GameObject* g = GetEventHandler<H>(root);
    if (g) Execute<H>(g, data);
    return g;
  }
};

}  // namespace zelv
