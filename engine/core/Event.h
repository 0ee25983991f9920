#pragma once
// An interface event (a button's click, a slider's change): listeners added in code,
// plus calls set by scene data (a target component and one of its registered
// operations, with a fixed argument or the event's own value).
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zelv {

// The argument of an operation called from scene data.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener fn) {
    int id = nextId_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
  }
  void RemoveListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if (it->id == id) {
        listeners_.erase(it);
        return;
      }
    }
  }
  // Removes the listeners added in code; the calls set by scene data stay.
  void RemoveAllListeners() { listeners_.clear(); }
  // Calls set by scene data come first, then listeners in the order they were added.
  void Invoke(Args... args) {
    auto persistent = persistent_;
    auto listeners = listeners_;
    for (auto& p : persistent) p(args...);
    for (auto& l : listeners) l.fn(args...);
  }
  int listenerCount() const { return static_cast<int>(listeners_.size() + persistent_.size()); }

  // Used by the scene file reader.
  void AddPersistentCall(Listener fn) { persistent_.push_back(std::move(fn)); }
  void ClearPersistentCalls() { persistent_.clear(); }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  std::vector<Listener> persistent_;
  int nextId_ = 1;
};

}  // namespace zelv
