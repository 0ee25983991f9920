#include "engine/platform/GamePads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace zelv {

namespace {
// Sticks rarely rest at exactly zero.
constexpr float kDeadZone = 0.12f;
// A trigger counts as pressed past half way, and as released below a third (so a
// finger resting near the middle does not chatter the horn).
constexpr int kTriggerDown = 16384, kTriggerUp = 10923;
}  // namespace

GamePads::~GamePads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GamePads::Start(std::string* error) {
  if (started_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    if (error) *error = std::string("SDL could not start its game-controller system: ") + SDL_GetError();
    return false;
  }
  started_ = true;
  return true;
}

const char* GamePads::ButtonName(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return "Doors";
    case SDL_CONTROLLER_BUTTON_B: return "Collector";
    case SDL_CONTROLLER_BUTTON_X: return "Avariyka";
    case SDL_CONTROLLER_BUTTON_Y: return "Camera";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "Previous";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "Next";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "LeftBlinkers";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "RightBlinkers";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "Bot";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "HandleZero";
    case SDL_CONTROLLER_BUTTON_START: return "Pause";
    case SDL_CONTROLLER_BUTTON_BACK: return "FreeCam";
    default: return nullptr;
  }
}

float GamePads::StickValue(int raw) {
  const float f = static_cast<float>(raw) / 32767.0f;
  if (std::fabs(f) < kDeadZone) return 0;
  return std::clamp(f, -1.0f, 1.0f);
}

void GamePads::Press(Pad& pad, const std::string& name, bool down, InputSystem& in) {
  if (down) {
    pad.held.insert(name);
  } else {
    pad.held.erase(name);
  }
  in.QueueVirtualButton(name, down);
}

void GamePads::SetNextAxis(InputSystem& in) const {
  // Digital, so the axis reads exactly -1, 0 or 1, which is what the switcher's
  // joystick mode waits for; with several pads, any pad's shoulder counts.
  bool left = false, right = false;
  for (const auto& [id, pad] : pads_) {
    left = left || pad.left;
    right = right || pad.right;
  }
  in.SetVirtualAxis("Next", (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f));
}

bool GamePads::HandleEvent(const SDL_Event& e, InputSystem& in) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (c) {
        const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (pads_.count(id)) {
          SDL_GameControllerClose(c);  // already open (SDL may announce a pad twice)
        } else {
          pads_[id].controller = c;
        }
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it == pads_.end()) return true;
      // A pad pulled out mid-press must not leave the handle moving or a button held.
      const Pad pad = it->second;
      SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
      pads_.erase(it);
      in.SetVirtualAxis("Vertical", 0);
      in.SetVirtualAxis("FreeCamHorizontal", 0);
      in.SetVirtualAxis("FreeCamVertical", 0);
      for (const std::string& name : pad.held) in.QueueVirtualButton(name, false);
      SetNextAxis(in);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto it = pads_.find(e.caxis.which);
      if (it == pads_.end()) return true;
      const float v = StickValue(e.caxis.value);
      switch (e.caxis.axis) {
        // SDL's sticks read down as positive; the handle goes to power when pushed up.
        case SDL_CONTROLLER_AXIS_LEFTY: in.SetVirtualAxis("Vertical", -v); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: in.SetVirtualAxis("FreeCamHorizontal", v); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: in.SetVirtualAxis("FreeCamVertical", -v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
          Pad& pad = it->second;
          const bool down = pad.horn ? e.caxis.value > kTriggerUp : e.caxis.value >= kTriggerDown;
          if (down != pad.horn) {
            pad.horn = down;
            Press(pad, "Horn", down, in);
          }
          break;
        }
        default: break;
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto it = pads_.find(e.cbutton.which);
      if (it == pads_.end()) return true;
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (const char* name = ButtonName(e.cbutton.button)) Press(it->second, name, down, in);
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) it->second.left = down;
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) it->second.right = down;
      SetNextAxis(in);
      return true;
    }
    case SDL_CONTROLLERDEVICEREMAPPED:
    case SDL_CONTROLLERTOUCHPADDOWN:
    case SDL_CONTROLLERTOUCHPADMOTION:
    case SDL_CONTROLLERTOUCHPADUP:
    case SDL_CONTROLLERSENSORUPDATE: return true;
    default: return false;
  }
}

}  // namespace zelv
