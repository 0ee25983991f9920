/*
 * Turns queued input events into a per-frame snapshot and answers queries from it. The Queue
 * functions only append; OnBeginFrame replays the events in arrival order, updates the held state,
 * derives the down and up edges, and empties the queues. Keys are replayed before virtual buttons
 * because the buttons read the fresh key state. The static Input and VirtualInput functions
 * forward to the current world's InputSystem, and Input's key queries first ask KeyReadable
 * whether the game may see the key.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace zelv {

void InputSystem::OnBeginFrame() {
  // Edges last one frame, so they are wiped before the new events are replayed; the held state
  // carries over.
  std::fill(std::begin(down_), std::end(down_), false);
  std::fill(std::begin(up_), std::end(up_), false);
  anyDown_ = false;
  for (const KeyEvent& e : keyEvents_) {
    int i = Index(e.key);
    // Keeps the arrays in bounds; slot 0 is never set, so it always reads as released.
    if (i <= 0 || i >= kKeys) continue;
    // Only a change of state makes an edge, so auto-repeated presses are ignored. A press and
    // release in one batch sets both down and up and leaves the key not held.
    if (e.down && !held_[i]) {
      held_[i] = true;
      down_[i] = true;
      anyDown_ = true;
    } else if (!e.down && held_[i]) {
      held_[i] = false;
      up_[i] = true;
    }
  }
  keyEvents_.clear();

  for (int b = 0; b < 3; ++b) mouseDown_[b] = mouseUp_[b] = false;
  for (const MouseEvent& e : mouseEvents_) {
    if (e.button < 0 || e.button >= 3) continue;
    if (e.down && !mouseHeld_[e.button]) {
      mouseHeld_[e.button] = mouseDown_[e.button] = true;
      // Mouse presses count for anyKeyDown too.
      anyDown_ = true;
    } else if (!e.down && mouseHeld_[e.button]) {
      mouseHeld_[e.button] = false;
      mouseUp_[e.button] = true;
    }
  }
  mouseEvents_.clear();
  if (mouseMoved_) mouse_ = pendingMouse_;
  mouseMoved_ = false;
  scroll_ = pendingScroll_;
  pendingScroll_ = {0, 0};
  text_ = std::move(pendingText_);
  // A moved-from string has unspecified content, so it is cleared before new text is appended.
  pendingText_.clear();

  // Touches: finished fingers leave, the others stand still unless an event moves them.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                 touches_.end());
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  for (const TouchEvent& e : touchEvents_) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.id; });
    if (it == touches_.end()) {
      // A finger that is not being tracked has nothing to end.
      if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) continue;
      touches_.push_back(Touch{e.id, e.pos, {0, 0}, TouchPhase::Began});
      continue;
    }
    // Several moves in one frame add up: x going from 10 to 14 to 20 gives a delta of 4 + 6 = 10.
    it->deltaPosition += e.pos - it->position;
    it->position = e.pos;
    if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) {
      it->phase = e.phase;
    } else if (it->phase != TouchPhase::Began) {
      it->phase = (it->deltaPosition == Vector2(0, 0)) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
  }
  touchEvents_.clear();

  // Virtual buttons: on-screen state merged with bound keys.
  for (auto& [name, b] : buttons_) b.down = b.up = false;
  // The last event of the frame decides the on-screen state; presses already undone by then are
  // picked up by pressedNow below.
  for (const ButtonEvent& e : buttonEvents_) buttons_[e.name].screenHeld = e.down;
  // Indexing creates the missing entries. Without them the loop below would skip a bound button
  // that has had no on-screen event.
  for (auto& [name, key] : buttonBindings_) buttons_[name];  // make sure bound names exist
  for (auto& [name, b] : buttons_) {
    bool keyHeld = false;
    auto range = buttonBindings_.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) keyHeld = keyHeld || (KeyReadable(it->second) && held_[Index(it->second)]);
    bool pressedNow = false;
    for (const ButtonEvent& e : buttonEvents_) pressedNow = pressedNow || (e.name == name && e.down);
    bool held = b.screenHeld || keyHeld;
    bool keyWentDown = false;
    for (auto it = range.first; it != range.second; ++it) {
      keyWentDown = keyWentDown || (KeyReadable(it->second) && down_[Index(it->second)]);
    }
    // Comparing held states alone would miss a tap that starts and ends between two frames: held
    // is false before and after, yet pressedNow or keyWentDown still reports it. A second bound
    // key pressed while the first is held also counts as a new press.
    b.down = (!b.held && held) || pressedNow || keyWentDown;
    b.up = b.held && !held;
    b.held = held;
  }
  buttonEvents_.clear();
}

void InputSystem::QueueKey(KeyCode key, bool down) { keyEvents_.push_back({key, down}); }
void InputSystem::QueueMouseButton(int button, bool down) { mouseEvents_.push_back({button, down}); }
void InputSystem::SetMousePosition(Vector2 p) {
  pendingMouse_ = p;
  mouseMoved_ = true;
}
void InputSystem::QueueScroll(Vector2 d) { pendingScroll_ += d; }
void InputSystem::QueueText(const std::string& t) { pendingText_ += t; }
void InputSystem::QueueTouch(int id, Vector2 p, TouchPhase phase) { touchEvents_.push_back({id, p, phase}); }
void InputSystem::QueueVirtualButton(const std::string& name, bool down) { buttonEvents_.push_back({name, down}); }
// Stored at once rather than queued, and kept until it is set again or ClearAll runs.
void InputSystem::SetVirtualAxis(const std::string& name, float v) { screenAxes_[name] = std::clamp(v, -1.0f, 1.0f); }

// Releases what is held by queueing the matching events, so the next OnBeginFrame reports the up
// edges as for a real release. Axes have no edges and are dropped immediately.
void InputSystem::ClearAll() {
  for (int i = 0; i < kKeys; ++i) {
    if (held_[i]) keyEvents_.push_back({static_cast<KeyCode>(i), false});
  }
  for (int b = 0; b < 3; ++b) {
    if (mouseHeld_[b]) mouseEvents_.push_back({b, false});
  }
  for (const Touch& t : touches_) touchEvents_.push_back({t.fingerId, t.position, TouchPhase::Canceled});
  for (auto& [name, b] : buttons_) {
    if (b.screenHeld) buttonEvents_.push_back({name, false});
  }
  screenAxes_.clear();
}

// The multimap lets one name have several keys; binding again adds a key and does not replace the
// earlier one.
void InputSystem::BindButton(const std::string& name, KeyCode key) { buttonBindings_.emplace(name, key); }
void InputSystem::BindAxis(const std::string& name, KeyCode negative, KeyCode positive) {
  axisBindings_.emplace(name, AxisBinding{negative, positive});
}
// Button entries stay in buttons_, so a button held only by a key gets its up edge on the next
// frame.
void InputSystem::ClearBindings() {
  buttonBindings_.clear();
  axisBindings_.clear();
}

bool InputSystem::Button(const std::string& name) const {
  // Uses find because indexing would create an entry; an unknown name reads as not pressed.
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.held;
}
bool InputSystem::ButtonDown(const std::string& name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.down;
}
bool InputSystem::ButtonUp(const std::string& name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.up;
}

// Replaces the lists of any filter already active; lists are not merged.
void InputSystem::SetKeyFilter(std::vector<KeyCode> passKeys, std::vector<std::string> passAxes) {
  keyFilter_ = true;
  passKeys_ = std::move(passKeys);
  passAxes_ = std::move(passAxes);
}

void InputSystem::ClearKeyFilter() {
  keyFilter_ = false;
  passKeys_.clear();
  passAxes_.clear();
}

bool InputSystem::KeyReadable(KeyCode k) const {
  // Text capture outranks the filter: even keys on the pass list read as released.
  if (textCapture_) return false;
  return !keyFilter_ || std::find(passKeys_.begin(), passKeys_.end(), k) != passKeys_.end();
}

// Merges the bound keys with the on-screen value. The filter is matched against the axis name, not
// the keys, and neither it nor text capture affects the on-screen value.
float InputSystem::Axis(const std::string& name) const {
  float keys = 0;
  auto range = axisBindings_.equal_range(name);
  const bool axisPasses =
      !keyFilter_ || std::find(passAxes_.begin(), passAxes_.end(), name) != passAxes_.end();
  for (auto it = range.first; it != range.second && !textCapture_ && axisPasses; ++it) {
    if (held_[Index(it->second.positive)]) keys += 1;
    if (held_[Index(it->second.negative)]) keys -= 1;
  }
  // Two bindings held the same way, such as W and the up arrow, sum to 2 and are cut to 1;
  // opposite keys cancel to 0.
  keys = std::clamp(keys, -1.0f, 1.0f);
  float screen = 0;
  if (auto it = screenAxes_.find(name); it != screenAxes_.end()) screen = it->second;
  // The keys win a tie: screen 1 against keys -1 gives -1, while screen 0.4 with no key held gives
  // 0.4.
  return std::fabs(screen) > std::fabs(keys) ? screen : keys;
}

// Looked up on every call, so queries follow whichever world World::Get() returns.
InputSystem& Input::system() { return World::Get().Service<InputSystem>(); }
bool Input::GetKey(KeyCode k) { return system().KeyReadable(k) && system().Key(k); }
bool Input::GetKeyDown(KeyCode k) { return system().KeyReadable(k) && system().KeyDown(k); }
bool Input::GetKeyUp(KeyCode k) { return system().KeyReadable(k) && system().KeyUp(k); }
// Mouse queries do not go through KeyReadable, so text capture and the key filter leave them
// alone.
bool Input::GetMouseButton(int b) { return system().Mouse(b); }
bool Input::GetMouseButtonDown(int b) { return system().MouseDown(b); }
bool Input::GetMouseButtonUp(int b) { return system().MouseUp(b); }
Vector3 Input::mousePosition() {
  Vector2 p = system().mousePosition();
  return {p.x, p.y, 0};
}
Vector2 Input::mouseScrollDelta() { return system().scrollDelta(); }
std::string Input::inputString() { return system().text(); }
bool Input::anyKeyDown() { return system().anyKeyDown(); }
int Input::touchCount() { return static_cast<int>(system().touches().size()); }
Touch Input::GetTouch(int index) {
  const auto& t = system().touches();
  if (index < 0 || index >= static_cast<int>(t.size())) throw std::out_of_range("touch index out of bounds");
  return t[index];
}
// The list behind this reference is rewritten by the next OnBeginFrame; copy what must last
// longer.
const std::vector<Touch>& Input::touches() { return system().touches(); }

bool VirtualInput::GetButton(const std::string& n) { return Input::system().Button(n); }
bool VirtualInput::GetButtonDown(const std::string& n) { return Input::system().ButtonDown(n); }
bool VirtualInput::GetButtonUp(const std::string& n) { return Input::system().ButtonUp(n); }
float VirtualInput::GetAxis(const std::string& n) { return Input::system().Axis(n); }
void VirtualInput::SetButtonDown(const std::string& n) { Input::system().QueueVirtualButton(n, true); }
void VirtualInput::SetButtonUp(const std::string& n) { Input::system().QueueVirtualButton(n, false); }
void VirtualInput::SetAxis(const std::string& n, float v) { Input::system().SetVirtualAxis(n, v); }

// Adds to the bindings already present. The first key of each pair drives the axis towards -1, the
// second towards 1. No buttons are bound here.
void VirtualInput::InstallDefaultBindings() {
  InputSystem& s = Input::system();
  s.BindAxis("Vertical", KeyCode::S, KeyCode::W);
  s.BindAxis("Vertical", KeyCode::DownArrow, KeyCode::UpArrow);
  s.BindAxis("FreeCamVertical", KeyCode::S, KeyCode::W);
  s.BindAxis("FreeCamVertical", KeyCode::DownArrow, KeyCode::UpArrow);
  s.BindAxis("FreeCamHorizontal", KeyCode::A, KeyCode::D);
  s.BindAxis("FreeCamHorizontal", KeyCode::LeftArrow, KeyCode::RightArrow);
  s.BindAxis("FreeCamZ", KeyCode::Q, KeyCode::E);
}

}  // namespace zelv
