#include "app/InputScript.h"

#include <climits>
#include <cstdlib>
#include <sstream>

#include "engine/input/Input.h"

namespace zelv {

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
    if (end != item.c_str() + colon || frame < 1 || frame > INT_MAX) {
      if (error) *error = "\"" + item + "\" needs a frame number from 1";
      return false;
    }
    std::string key = item.substr(colon + 1);
    Step mouse{static_cast<int>(frame), KeyCode::None, Kind::Tap};
    if (ParseMouse(key, mouse)) {
      steps_.push_back(mouse);
      continue;
    }
    if (key.rfind("mouse", 0) == 0 || key.rfind("wheel", 0) == 0) {
      if (error) *error = "\"" + key + "\" is not mouse@X;Y, mouse0+/-, mouse1+/- or wheel+/-";
      return false;
    }
    Kind kind = Kind::Tap;
    if (key.size() > 1 && (key.back() == '+' || key.back() == '-')) {
      kind = key.back() == '+' ? Kind::Down : Kind::Up;
      key.pop_back();
    }
    KeyCode code = KeyCodeFromName(key);
    if (code == KeyCode::None) {
      if (error) *error = "unknown key \"" + key + "\"";
      return false;
    }
    steps_.push_back({static_cast<int>(frame), code, kind});
  }
  return true;
}

bool InputScript::ParseMouse(const std::string& what, Step& step) {
  if (what.rfind("mouse@", 0) == 0) {
    const std::string at = what.substr(6);
    const auto semi = at.find(';');
    if (semi == std::string::npos) return false;
    char* end = nullptr;
    step.x = std::strtof(at.c_str(), &end);
    if (end != at.c_str() + semi) return false;
    const char* rest = at.c_str() + semi + 1;
    step.y = std::strtof(rest, &end);
    if (end == rest || *end != '\0') return false;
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

void InputScript::Apply(int frame) const {
  InputSystem& s = Input::system();
  for (const Step& step : steps_) {
    if (step.frame != frame) continue;
    switch (step.kind) {
      case Kind::MouseMove: s.SetMousePosition({step.x, step.y}); continue;
      case Kind::Wheel: s.QueueScroll({0, step.y}); continue;
      case Kind::MouseTap:
      case Kind::MouseDown:
      case Kind::MouseUp:
        if (step.kind != Kind::MouseUp) s.QueueMouseButton(step.button, true);
        if (step.kind != Kind::MouseDown) s.QueueMouseButton(step.button, false);
        continue;
      default: break;
    }
    if (step.kind != Kind::Up) s.QueueKey(step.key, true);
    if (step.kind != Kind::Down) s.QueueKey(step.key, false);
  }
}

}  // namespace zelv
