#pragma once
// Scripted key input for unattended runs (screenshots, smoke runs): a list such as
// "30:c,60:w+,300:w-" taps C at frame 30, holds W from frame 60 and lets it go at 300;
// "90:click@200x360" clicks the left mouse button at pixel (200, 360) from the top
// left of the picture (pressed at frame 90, let go at 91). The mouse also moves and
// drags: "10:mouse@640x360" puts the pointer at (640, 360) from the top left,
// "11:mouse1+" holds the right button ("mouse0" the left), "40:mouse1-" lets it go,
// "50:wheel+" and "51:wheel-" turn the wheel a notch up or down; "60:type=Утро" types
// the text (no commas) into the text field that has the keyboard.
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"

namespace zelv {

class InputScript {
 public:
  // Returns false (with a message) when the text is not a valid script.
  bool Parse(const std::string& text, std::string* error);
  // Queues the input of frame `frame` (counted from 1).
  void Apply(int frame) const;
  bool empty() const { return steps_.empty(); }

 private:
  enum class Kind { Tap, Down, Up, MouseMove, MouseDown, MouseUp, MouseTap, Wheel, Text };
  struct Step {
    int frame;
    KeyCode key;
    Kind kind;
    float x = 0, y = 0;  // pixels from the top left for the mouse; the wheel's notches in y
    int button = 0;
    bool moves = false;  // a press or release that first puts the pointer at (x, y)
    std::string text;    // what Kind::Text types
  };
  // A pixel position "XxY"; false when the text is not one.
  static bool ParsePoint(const std::string& text, float& x, float& y);
  // The mouse steps of one item other than click@; false when it is none of them.
  static bool ParseMouse(const std::string& what, Step& step);
  std::vector<Step> steps_;
};

}  // namespace zelv
