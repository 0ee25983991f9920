#pragma once
// The app going away and coming back: on Android SDL's will-enter-background and
// did-enter-foreground events, on desktop the window losing and regaining the focus
// (the window turns both into these calls; tests call them directly).
//
// Going away, the engine releases every held key, mouse button, touch and on-screen
// control (a finger lifted while another app had the screen never arrives), silences
// the sound device and holds every sound's clock, and delivers the messages other
// threads logged; then the listeners run: the game pauses as its pause menu does and
// flushes its stores. On Android the process may be ended any time after this
// without another word. Coming back, the sound device plays again; whatever the game
// paused stays paused until the player resumes it.
#include <functional>

namespace zelv {

class AppLifecycle {
 public:
  AppLifecycle() = delete;

  // Idempotent: a second call before the other changes nothing.
  static void EnterBackground();
  static void EnterForeground();
  static bool inBackground();

  // Called on every change, with true when the app goes away. Listeners run on the
  // main thread in the order they were added; one may remove itself.
  static int AddListener(std::function<void(bool away)> listener);
  static void RemoveListener(int id);

  // True once after each return: the main loop restarts its frame clock, so the time
  // spent away is not one long frame.
  static bool TakeReturn();
};

}  // namespace zelv
