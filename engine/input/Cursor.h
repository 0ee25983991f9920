#pragma once
// The mouse cursor's visibility; the window shows or hides the system cursor to match
// at its next event pump.
namespace zelv {

class Cursor {
 public:
  static bool visible();
  static void SetVisible(bool on);
};

}  // namespace zelv
