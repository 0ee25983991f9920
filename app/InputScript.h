#pragma once
// Scripted key input for unattended runs (screenshots, smoke runs): a list such as
// "30:c,60:w+,300:w-" taps C at frame 30, holds W from frame 60 and lets it go at 300;
// "90:click@200x360" clicks the left mouse button at pixel (200, 360) from the top
// left of the picture (pressed at frame 90, let go at 91).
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
  enum class Kind { Tap, Down, Up, MouseDown, MouseUp };
  struct Step {
    int frame;
    KeyCode key;
    Kind kind;
    float x = 0, y = 0;  // pixels from the top left, for the mouse
  };
  std::vector<Step> steps_;
};

}  // namespace zelv
