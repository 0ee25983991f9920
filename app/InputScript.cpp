/*
 * Turns a comma-separated script into a list of steps, each tied to a frame number, and replays
 * them into the input system. Parse tries the forms of an item in a fixed order (click, text,
 * mouse and wheel, then key) and stops at the first bad item, leaving the steps read so far in the
 * list. Apply scans the whole list for the given frame, so items need not be sorted, and steps of
 * the same frame are queued in list order.
 */
#include "app/InputScript.h"

#include <climits>
#include <cstdlib>
#include <sstream>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

namespace zelv {

bool InputScript::ParsePoint(const std::string& at, float& px, float& py) {
  const auto x = at.find('x');
  if (x == std::string::npos) return false;
  char* e1 = nullptr;
  char* e2 = nullptr;
  px = std::strtof(at.c_str(), &e1);
  py = std::strtof(at.c_str() + x + 1, &e2);
  // The first number has to end exactly at the 'x' and the second at the end of the text.
  // "640x360" passes; "640x", "640 x360" and "-1x5" do not.
  return e1 == at.c_str() + x && e2 != at.c_str() + x + 1 && *e2 == '\0' && px >= 0 && py >= 0;
}

bool InputScript::ParseMouse(const std::string& what, Step& step) {
  if (what.rfind("mouse@", 0) == 0) {
    if (!ParsePoint(what.substr(6), step.x, step.y)) return false;
    step.kind = Kind::MouseMove;
    return true;
  }
  if (what == "wheel+" || what == "wheel-") {
    step.kind = Kind::Wheel;
    step.y = what.back() == '+' ? 1.0f : -1.0f;
    return true;
  }
  for (int b = 0; b < 3; ++b) {
    const std::string name = "mouse" + std::to_string(b);
    if (what == name || what == name + "+" || what == name + "-") {
      step.button = b;
      step.kind = what == name ? Kind::MouseTap : what.back() == '+' ? Kind::MouseDown : Kind::MouseUp;
      return true;
    }
  }
  return false;
}

bool InputScript::Parse(const std::string& text, std::string* error) {
  steps_.clear();
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (item.empty()) continue;
    auto colon = item.find(':');
    if (colon == std::string::npos || colon == 0) {
      if (error) *error = "\"" + item + "\" is not FRAME:KEY";
      return false;
    }
    char* end = nullptr;
    long frame = std::strtol(item.c_str(), &end, 10);
    // strtol has to stop right at the colon, so "3a:c" is refused.
    if (end != item.c_str() + colon || frame < 1 || frame > INT_MAX) {
      if (error) *error = "\"" + item + "\" needs a frame number from 1";
      return false;
    }
    std::string key = item.substr(colon + 1);
    const int f = static_cast<int>(frame);
    if (key.rfind("click@", 0) == 0) {
      float px = 0, py = 0;
      if (!ParsePoint(key.substr(6), px, py)) {
        if (error) *error = "\"" + item + "\" needs click@XxY";
        return false;
      }
      // Both halves carry the position, so the release lands on the same point even if another
      // step moved the pointer in between.
      steps_.push_back({f, KeyCode::None, Kind::MouseDown, px, py, 0, true, {}});
      steps_.push_back({f + 1, KeyCode::None, Kind::MouseUp, px, py, 0, true, {}});
      continue;
    }
    // Only the first colon splits an item, so the typed text may itself contain colons.
    if (key.rfind("type=", 0) == 0) {
      Step typed{f, KeyCode::None, Kind::Text, 0, 0, 0, false, {}};
      typed.text = key.substr(5);
      steps_.push_back(typed);
      continue;
    }
    Step mouse{f, KeyCode::None, Kind::Tap, 0, 0, 0, false, {}};
    if (ParseMouse(key, mouse)) {
      steps_.push_back(mouse);
      continue;
    }
    // What still begins like a pointer item is misspelt; catching it here gives a fitting message
    // instead of "unknown key".
    if (key.rfind("mouse", 0) == 0 || key.rfind("wheel", 0) == 0) {
      if (error) *error = "\"" + item + "\" is not mouse@XxY, mouse0+/-, mouse1+/-, mouse2+/- or wheel+/-";
      return false;
    }
    Kind kind = Kind::Tap;
    // The length test passes a lone "+" or "-" on as a key name instead of stripping it as a
    // suffix.
    if (key.size() > 1 && (key.back() == '+' || key.back() == '-')) {
      kind = key.back() == '+' ? Kind::Down : Kind::Up;
      key.pop_back();
    }
    KeyCode code = KeyCodeFromName(key);
    if (code == KeyCode::None) {
      if (error) *error = "unknown key \"" + key + "\"";
      return false;
    }
    steps_.push_back({f, code, kind, 0, 0, 0, false, {}});
  }
  return true;
}

void InputScript::Apply(int frame) const {
  InputSystem& s = Input::system();
  for (const Step& step : steps_) {
    if (step.frame != frame) continue;
    // Script positions count from the top left; the input's from the bottom left.
    const Vector2 at{step.x, static_cast<float>(Screen::height()) - step.y};
    switch (step.kind) {
      case Kind::MouseMove: s.SetMousePosition(at); break;
      case Kind::Wheel: s.QueueScroll({0, step.y}); break;
      case Kind::Text: s.QueueText(step.text); break;
      case Kind::MouseDown:
      case Kind::MouseUp:
      case Kind::MouseTap:
        if (step.moves) s.SetMousePosition(at);
        // A tap passes both tests and queues the press before the release; the other two kinds
        // pass one each. Keys below work the same way.
        if (step.kind != Kind::MouseUp) s.QueueMouseButton(step.button, true);
        if (step.kind != Kind::MouseDown) s.QueueMouseButton(step.button, false);
        break;
      default:
        if (step.kind != Kind::Up) s.QueueKey(step.key, true);
        if (step.kind != Kind::Down) s.QueueKey(step.key, false);
        break;
    }
  }
}

}  // namespace zelv
