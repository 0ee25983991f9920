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
    if (step.kind != Kind::Up) s.QueueKey(step.key, true);
    if (step.kind != Kind::Down) s.QueueKey(step.key, false);
  }
}

}  // namespace zelv
