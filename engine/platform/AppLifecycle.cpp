/*
 * Turns the two lifecycle calls into ordered steps over input, audio, listeners and the log. The
 * `away` flag lets each direction run once per change, while `returned` stays set until TakeReturn
 * clears it. The state has no lock, so calls belong on one thread.
 */
#include "engine/platform/AppLifecycle.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Debug.h"

namespace zelv {

namespace {

struct State {
  bool away = false;
  bool returned = false;
  int nextId = 1;
  std::vector<std::pair<int, std::function<void(bool)>>> listeners;
};

State& S() {
  static State s;
  return s;
}

void Notify(bool away) {
  // A copy: a listener may remove itself (a scene's pause menu going with its scene).
  auto listeners = S().listeners;
  for (auto& [id, fn] : listeners) {
    // Looked up in the live list, so a listener removed by an earlier one in this round is
    // skipped; one added during the round waits for the next change.
    const bool stillThere = std::any_of(S().listeners.begin(), S().listeners.end(),
                                        [id = id](const auto& l) { return l.first == id; });
    if (stillThere) fn(away);
  }
}

}  // namespace

void AppLifecycle::EnterBackground() {
  if (S().away) return;
  // Set before the listeners run, so inBackground() already gives them the new answer.
  S().away = true;
  if (World::Exists()) {
    World& world = World::Get();
    world.Service<InputSystem>().ClearAll();
    if (AudioSystem* audio = world.FindService<AudioSystem>()) audio->SetSuspended(true);
  }
  Notify(true);
  // Comes last so that messages logged by the listeners can go out too.
  Debug::FlushPending();
}

void AppLifecycle::EnterForeground() {
  if (!S().away) return;
  S().away = false;
  S().returned = true;
  if (World::Exists()) {
    if (AudioSystem* audio = World::Get().FindService<AudioSystem>()) audio->SetSuspended(false);
  }
  Notify(false);
}

bool AppLifecycle::inBackground() { return S().away; }

int AppLifecycle::AddListener(std::function<void(bool away)> listener) {
  const int id = S().nextId++;
  S().listeners.emplace_back(id, std::move(listener));
  return id;
}

void AppLifecycle::RemoveListener(int id) {
  std::erase_if(S().listeners, [id](const auto& l) { return l.first == id; });
}

bool AppLifecycle::TakeReturn() { return std::exchange(S().returned, false); }

}  // namespace zelv
