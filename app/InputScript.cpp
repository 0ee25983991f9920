#include "app/InputScript.h"

#include <climits>
#include <cstdlib>
#include <sstream>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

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
    if (key.rfind("click@", 0) == 0) {
      const std::string at = key.substr(6);
      const auto x = at.find('x');
      char* e1 = nullptr;
      char* e2 = nullptr;
      const float px = x == std::string::npos ? -1 : std::strtof(at.c_str(), &e1);
      const float py = x == std::string::npos ? -1 : std::strtof(at.c_str() + x + 1, &e2);
      if (x == std::string::npos || e1 != at.c_str() + x || *e2 != '\0' || px < 0 || py < 0) {
        if (error) *error = "\"" + item + "\" needs click@XxY";
        return false;
      }
      steps_.push_back({static_cast<int>(frame), KeyCode::None, Kind::MouseDown, px, py});
      steps_.push_back({static_cast<int>(frame) + 1, KeyCode::None, Kind::MouseUp, px, py});
      continue;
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

void InputScript::Apply(int frame) const {
  InputSystem& s = Input::system();
  for (const Step& step : steps_) {
    if (step.frame != frame) continue;
    if (step.kind == Kind::MouseDown || step.kind == Kind::MouseUp) {
      s.SetMousePosition({step.x, static_cast<float>(Screen::height()) - step.y});
      s.QueueMouseButton(0, step.kind == Kind::MouseDown);
      continue;
    }
    if (step.kind != Kind::Up) s.QueueKey(step.key, true);
    if (step.kind != Kind::Down) s.QueueKey(step.key, false);
  }
}

}  // namespace zelv
