#pragma once
// Keyboard, mouse and touch input, and the virtual input layer of named buttons and
// axes that merges keyboard bindings with on-screen controls.
//
// Every change (a platform event, an on-screen control, a test's injection) is queued
// and takes effect at the start of the next frame, so "went down this frame" is true
// for exactly one frame and a press and release between two frames is still seen.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/input/KeyCode.h"

namespace zelv {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};  // pixels, origin bottom left
  Vector2 deltaPosition{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

// Per-world input state; fed by the platform and by tests.
class InputSystem : public EngineService {
 public:
  static constexpr ServiceOrder kServiceOrder = ServiceOrder::Input;
  void OnBeginFrame() override;

  // Feeding.
  void QueueKey(KeyCode key, bool down);
  void QueueMouseButton(int button, bool down);
  void SetMousePosition(Vector2 pixels);
  void QueueScroll(Vector2 delta);
  void QueueText(const std::string& utf8);
  // A finger touching (Began/Moved/Stationary) or leaving (Ended/Canceled).
  void QueueTouch(int fingerId, Vector2 pixels, TouchPhase phase);
  void QueueVirtualButton(const std::string& name, bool down);
  void SetVirtualAxis(const std::string& name, float value);
  void ClearAll();

  // Bindings of the virtual layer.
  void BindButton(const std::string& name, KeyCode key);
  void BindAxis(const std::string& name, KeyCode negative, KeyCode positive);
  void ClearBindings();

  // While a text field has the keyboard, the game's key queries (Input::GetKey...,
  // keyboard bindings of the virtual layer) read as released, so typing a name does
  // not drive the car; the raw queries below still see every key.
  void SetTextCapture(bool on) { textCapture_ = on; }
  bool textCapture() const { return textCapture_; }
  // While a mode owns the keyboard (the free camera flying), the game's key queries
  // and the keyboard bindings of the virtual layer see only the keys and axes it lets
  // through; everything else reads as released. The raw queries still see every key.
  void SetKeyFilter(std::vector<KeyCode> passKeys, std::vector<std::string> passAxes);
  void ClearKeyFilter();
  bool keyFilterActive() const { return keyFilter_; }
  // Whether the game's key queries may see this key now.
  bool KeyReadable(KeyCode k) const;

  // Raw queries.
  bool Key(KeyCode k) const { return held_[Index(k)]; }
  bool KeyDown(KeyCode k) const { return down_[Index(k)]; }
  bool KeyUp(KeyCode k) const { return up_[Index(k)]; }
  bool Mouse(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
  bool MouseDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
  bool MouseUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }
  Vector2 mousePosition() const { return mouse_; }
  Vector2 scrollDelta() const { return scroll_; }
  const std::string& text() const { return text_; }
  const std::vector<Touch>& touches() const { return touches_; }
  bool anyKeyDown() const { return anyDown_; }
  bool Button(const std::string& name) const;
  bool ButtonDown(const std::string& name) const;
  bool ButtonUp(const std::string& name) const;
  float Axis(const std::string& name) const;

 private:
  static int Index(KeyCode k) { return static_cast<int>(k); }
  struct KeyEvent {
    KeyCode key;
    bool down;
  };
  struct MouseEvent {
    int button;
    bool down;
  };
  struct TouchEvent {
    int id;
    Vector2 pos;
    TouchPhase phase;
  };
  struct ButtonEvent {
    std::string name;
    bool down;
  };
  struct VButton {
    bool screenHeld = false;
    bool held = false;
    bool down = false;
    bool up = false;
  };
  struct AxisBinding {
    KeyCode negative, positive;
  };

  static constexpr int kKeys = static_cast<int>(KeyCode::Count);
  bool held_[kKeys] = {};
  bool down_[kKeys] = {};
  bool up_[kKeys] = {};
  bool mouseHeld_[3] = {}, mouseDown_[3] = {}, mouseUp_[3] = {};
  bool anyDown_ = false;
  bool textCapture_ = false;
  bool keyFilter_ = false;
  std::vector<KeyCode> passKeys_;
  std::vector<std::string> passAxes_;
  Vector2 mouse_{0, 0}, pendingMouse_{0, 0}, scroll_{0, 0}, pendingScroll_{0, 0};
  bool mouseMoved_ = false;
  std::string text_, pendingText_;
  std::vector<KeyEvent> keyEvents_;
  std::vector<MouseEvent> mouseEvents_;
  std::vector<TouchEvent> touchEvents_;
  std::vector<ButtonEvent> buttonEvents_;
  std::vector<Touch> touches_;
  std::map<std::string, VButton, std::less<>> buttons_;
  std::map<std::string, float, std::less<>> screenAxes_;
  std::multimap<std::string, KeyCode, std::less<>> buttonBindings_;
  std::multimap<std::string, AxisBinding, std::less<>> axisBindings_;
};

// Static queries in the usual spelling.
class Input {
 public:
  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  static bool GetKey(std::string_view name) { return GetKey(KeyCodeFromName(name)); }
  static bool GetKeyDown(std::string_view name) { return GetKeyDown(KeyCodeFromName(name)); }
  static bool GetKeyUp(std::string_view name) { return GetKeyUp(KeyCodeFromName(name)); }
  static bool GetMouseButton(int b);
  static bool GetMouseButtonDown(int b);
  static bool GetMouseButtonUp(int b);
  static Vector3 mousePosition();
  static Vector2 mouseScrollDelta();
  static std::string inputString();
  static bool anyKeyDown();
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static InputSystem& system();
};

// The virtual input layer.
class VirtualInput {
 public:
  static bool GetButton(const std::string& name);
  static bool GetButtonDown(const std::string& name);
  static bool GetButtonUp(const std::string& name);
  // Keyboard bindings give -1, 0 or 1; an on-screen axis gives its value; the
  // larger magnitude wins. Clamped to [-1, 1].
  static float GetAxis(const std::string& name);
  // On-screen controls.
  static void SetButtonDown(const std::string& name);
  static void SetButtonUp(const std::string& name);
  static void SetAxis(const std::string& name, float value);
  // The default bindings: "Vertical" on W/S and the up/down arrows; the free camera
  // axes on A/D, W/S, the arrows and E/Q.
  static void InstallDefaultBindings();
};

}  // namespace zelv
