#pragma once
// Game pads through SDL's game-controller interface, onto the game's virtual input:
// the left stick's vertical axis is the analog "Vertical" axis (the controller
// handle), the right stick flies the free camera, and the buttons press the game's
// virtual buttons. The shoulder buttons switch cars: the right one is the "Next"
// button, and the two together make the "Next" axis (+1 right, -1 left, 0 neither)
// that the switcher's joystick mode reads.
//
//   A  "Doors"         B  "Collector"      X  "Avariyka"        Y  "Camera"
//   left shoulder  "Previous" (axis "Next" -1)   right shoulder  "Next" (axis "Next" +1)
//   d-pad left/right  "LeftBlinkers" / "RightBlinkers"
//   d-pad up  "Bot"    d-pad down  "HandleZero"
//   right trigger (past half way)  "Horn"        start  "Pause"      back  "FreeCam"
//
// Only the window's event loop and the engine's tests see SDL's events; nothing of SDL
// shows above the engine.
#include <map>
#include <set>
#include <string>

union SDL_Event;

namespace zelv {

class InputSystem;

class GamePads {
 public:
  GamePads() = default;
  ~GamePads();
  GamePads(const GamePads&) = delete;
  GamePads& operator=(const GamePads&) = delete;

  // Starts SDL's game-controller system (pads plugged in already then arrive as
  // device-added events). False, with SDL's reason, when it cannot start.
  bool Start(std::string* error = nullptr);
  // Takes one SDL event; true when it was a game pad's (and is handled).
  bool HandleEvent(const SDL_Event& e, InputSystem& in);
  int openCount() const { return static_cast<int>(pads_.size()); }

  // What a pad button presses, or null for a button the game leaves alone (exposed
  // for the key help and the tests).
  static const char* ButtonName(int sdlButton);
  // A stick reading (-32768..32767) as -1..1 with a small dead zone around rest.
  static float StickValue(int raw);

 private:
  struct Pad {
    void* controller = nullptr;  // SDL_GameController*
    bool left = false, right = false, horn = false;
    std::set<std::string> held;  // virtual buttons this pad holds down
  };
  static void Press(Pad& pad, const std::string& name, bool down, InputSystem& in);
  void SetNextAxis(InputSystem& in) const;
  std::map<int, Pad> pads_;  // by SDL joystick instance id
  bool started_ = false;
};

}  // namespace zelv
