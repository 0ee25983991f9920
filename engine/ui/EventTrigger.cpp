/*
 * Keeps a list of event kinds with callbacks, uses it to answer which kinds are wanted, and calls
 * the matching entries when an event arrives. The codec at the end fills such callbacks from scene
 * data, binding each call to its target and a fixed argument.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/core/Reflection.h"

namespace zelv {

void EventTrigger::Reflect(TypeBuilder<EventTrigger>& t) { t.Field("triggers", &EventTrigger::triggers); }

EventTrigger::Entry& EventTrigger::AddEntry(EventTriggerType type, std::function<void(BaseEventData&)> fn) {
  Entry e;
  e.eventID = type;
  if (fn) e.callback.AddListener(std::move(fn));
  triggers.push_back(std::move(e));
  // The reference holds only until triggers next changes, as a growing vector moves its entries.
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
  // The second bound covers callbacks that remove entries during the loop.
  for (size_t i = 0; i < n && i < triggers.size(); ++i) {
    if (triggers[i].eventID == type) triggers[i].callback.Invoke(data);
  }
}

void EventTrigger::Entry::Reflect(TypeBuilder<EventTrigger::Entry>& t) {
  t.Field("eventID", &Entry::eventID).Field("callback", &Entry::callback);
}

void FieldCodec<Event<BaseEventData&>>::Read(const Json& v, Event<BaseEventData&>& out, ReadContext& ctx) {
  if (!v.is_array()) ctx.Fail("expected a list of calls, got " + JsonTypeName(v));
  // Reading replaces the persistent calls already there instead of adding to them.
  out.ClearPersistentCalls();
  for (size_t i = 0; i < v.size(); ++i) {
    ReadContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
    PersistentCall call = ReadPersistentCall(v[i], ctx);
    if (call.method->argKind != MethodArgKind::None && !call.hasArgument) {
      ctx.Fail("operation \"" + call.method->name + "\" needs an argument and this event carries none");
    }
    Ref<Component> target(call.target);
    const MethodInfo* m = call.method;
    MethodArg arg = call.argument;
    // Captures a Ref, so a call whose target has since been destroyed is skipped.
    out.AddPersistentCall([target, m, arg](BaseEventData&) {
      if (Component* t = target.get()) m->call(t, arg);
    });
  }
}

}  // namespace zelv
