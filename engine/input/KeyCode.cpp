/*
 * Converts between key names and KeyCode values in both directions. Letters, digits and function
 * keys are computed as offsets from the first code of their run, so those runs must stay
 * contiguous and in order in the enum. Other names come from one table that both functions scan
 * from the top, and what neither way covers becomes KeyCode::None or "none".
 */
#include "engine/input/KeyCode.h"

#include <cctype>
#include <utility>

namespace zelv {

namespace {

struct Named {
  const char* name;
  KeyCode key;
};

// Order matters where a key has two names: "return" stands before "enter", so KeyCodeName gives
// "return" while both names are accepted as input. Names must be lower case, since the input is
// lowered before comparing.
const Named kNames[] = {
    {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab}, {"return", KeyCode::Return},
    {"enter", KeyCode::Return}, {"escape", KeyCode::Escape}, {"space", KeyCode::Space},
    {"delete", KeyCode::Delete}, {"insert", KeyCode::Insert}, {"home", KeyCode::Home}, {"end", KeyCode::End},
    {"page up", KeyCode::PageUp}, {"page down", KeyCode::PageDown}, {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow}, {"left", KeyCode::LeftArrow}, {"right", KeyCode::RightArrow},
    {"left shift", KeyCode::LeftShift}, {"right shift", KeyCode::RightShift},
    {"left ctrl", KeyCode::LeftControl}, {"right ctrl", KeyCode::RightControl},
    {"left alt", KeyCode::LeftAlt}, {"right alt", KeyCode::RightAlt}, {"-", KeyCode::Minus},
    {"=", KeyCode::Equals}, {",", KeyCode::Comma}, {".", KeyCode::Period}, {"/", KeyCode::Slash},
    {";", KeyCode::Semicolon}, {"'", KeyCode::Quote}, {"[", KeyCode::LeftBracket}, {"]", KeyCode::RightBracket},
    {"\\", KeyCode::Backslash}, {"`", KeyCode::BackQuote}, {"enter [kp]", KeyCode::KeypadEnter},
    {"+ [kp]", KeyCode::KeypadPlus}, {"- [kp]", KeyCode::KeypadMinus},
};

}  // namespace

KeyCode KeyCodeFromName(std::string_view raw) {
  std::string name;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values.
  for (char c : raw) name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (name.size() == 1) {
    char c = name[0];
    // For example, "C" is lowered to 'c' and gives KeyCode::A + 2.
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
  }
  if (name.size() >= 2 && name[0] == 'f') {
    bool digits = true;
    for (size_t i = 1; i < name.size(); ++i) digits = digits && std::isdigit(static_cast<unsigned char>(name[i]));
    if (digits) {
      int n = std::stoi(name.substr(1));
      // "f12" gives F1 + 11; "f0" and "f13" match nothing further down and end as None.
      if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    }
  }
  if (name.size() == 6 && name[0] == '[' && name[2] == ']' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + (name[1] - '0'));
  }
  for (const Named& n : kNames) {
    if (name == n.name) return n.key;
  }
  return KeyCode::None;
}

std::string KeyCodeName(KeyCode key) {
  int k = static_cast<int>(key);
  // The reverse offset: KeyCode::C is 2 past A, so it gives "c".
  if (key >= KeyCode::A && key <= KeyCode::Z) return std::string(1, static_cast<char>('a' + k - static_cast<int>(KeyCode::A)));
  if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
    return std::string(1, static_cast<char>('0' + k - static_cast<int>(KeyCode::Alpha0)));
  if (key >= KeyCode::F1 && key <= KeyCode::F12) return "f" + std::to_string(k - static_cast<int>(KeyCode::F1) + 1);
  for (const Named& n : kNames) {
    if (n.key == key) return n.name;
  }
  return "none";
}

}  // namespace zelv
