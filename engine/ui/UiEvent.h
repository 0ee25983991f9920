#pragma once
// A list of callbacks that a widget calls when something happens to it (a click, a
// new value). Listeners tied to an owner object are skipped once that owner has
// been removed, so a window that went away with its scene cannot be called back.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace zelv {

template <class... Args>
class UiEvent {
 public:
  using Callback = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Callback fn) { return Add(std::move(fn), nullptr); }
  // The listener is dropped once `owner` has been removed.
  int AddListener(const Object* owner, Callback fn) { return Add(std::move(fn), owner); }
  void RemoveListener(int id) {
    for (auto& l : listeners_) {
      if (l.id == id) l.fn = nullptr;
    }
  }
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.fn = nullptr;
  }
  int listenerCount() const {
    int n = 0;
    for (auto& l : listeners_) n += (l.fn && Alive(l)) ? 1 : 0;
    return n;
  }

  // Calls every listener in the order they were added. Listeners added during the
  // call wait for the next one; listeners removed during it are not called.
  void Invoke(Args... args) {
    const size_t n = listeners_.size();
    ++depth_;
    for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
      Listener& l = listeners_[i];
      if (!l.fn || !Alive(l)) continue;
      Callback fn = l.fn;  // the listener may remove itself
      fn(args...);
    }
    --depth_;
    if (depth_ == 0) Compact();
  }

 private:
  struct Listener {
    int id;
    Callback fn;
    bool owned;
    std::shared_ptr<LifeBlock> owner;
  };
  static bool Alive(const Listener& l) { return !l.owned || (l.owner && l.owner->target); }
  int Add(Callback fn, const Object* owner) {
    Listener l{nextId_++, std::move(fn), owner != nullptr, owner ? owner->lifeBlock() : nullptr};
    listeners_.push_back(std::move(l));
    return listeners_.back().id;
  }
  void Compact() {
    std::erase_if(listeners_, [](const Listener& l) { return !l.fn || !Alive(l); });
  }

  std::vector<Listener> listeners_;
  int nextId_ = 1;
  int depth_ = 0;
};

}  // namespace zelv
