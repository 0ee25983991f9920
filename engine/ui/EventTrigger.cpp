#include "engine/ui/EventTrigger.h"

#include "engine/core/Reflection.h"

namespace zelv {

ZELV_REGISTER_COMPONENT(EventTrigger)

void EventTrigger::Reflect(TypeBuilder<EventTrigger>& t) { t.Field("triggers", &EventTrigger::triggers); }

EventTrigger::Entry& EventTrigger::AddEntry(EventTriggerType type, std::function<void(BaseEventData&)> fn) {
  Entry e;
  e.eventID = type;
  if (fn) e.callback.AddListener(std::move(fn));
  triggers.push_back(std::move(e));
  return triggers.back();
}

bool EventTrigger::WantsEvent(EventTriggerType type) const {
  for (const Entry& e : triggers) {
    if (e.eventID == type) return true;
  }
  return false;
}

void EventTrigger::Dispatch(EventTriggerType type, BaseEventData& data) {
  // Entries may be added while dispatching; go by index over the ones present now.
  const size_t n = triggers.size();
  for (size_t i = 0; i < n && i < triggers.size(); ++i) {
    if (triggers[i].eventID == type) triggers[i].callback.Invoke(data);
  }
}

}  // namespace zelv
