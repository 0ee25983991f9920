#pragma once
// The game's window with its OpenGL context (SDL2): screen size into Screen, platform
// events into the engine's input (keys, mouse, wheel, text, touches, a game pad),
// background and focus changes into AppLifecycle, closing into Application::Quit. With `offscreen` it runs on SDL's offscreen driver
// (EGL, no display needed): the renderer draws into its own images and screenshots
// read them back. Nothing of SDL shows in this header.
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace zelv {

class RenderDevice;

// Platform events a test can send through the window's own event handling.
enum class PlatformEvent { WillEnterBackground, DidEnterForeground, FocusLost, FocusGained, BackButtonDown, BackButtonUp };

struct WindowSettings {
  std::string title = "Zelv";
  int width = 1280, height = 720;  // pixels
  bool fullScreen = false;
  bool resizable = true;
  bool offscreen = false;
  bool hidden = false;
  bool gles = false;  // ask for OpenGL ES 3.0 rather than OpenGL 3.3 core
};

class Window {
 public:
  // Null with the reason in `error` when no window or context can be had.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // A renderer device on this window's context (null with the reason on failure).
  std::unique_ptr<RenderDevice> CreateRenderDevice(std::string* error = nullptr);

  // Hands pending platform events to the current world's input; the app going to the
  // background or the window losing the focus goes to AppLifecycle, and Android's back
  // button arrives as Escape.
  void PumpEvents();
  // Queues `event` as the platform would; the next PumpEvents handles it.
  void SimulatePlatformEvent(PlatformEvent event);
  // Carries out Screen's resolution requests and the vertical sync count; call once
  // per frame before drawing.
  void ApplySettings(int vSyncCount);
  // Shows the renderer's last frame (scaled to the window) and swaps buffers.
  void Present(RenderDevice& device);
  void MakeCurrent();

  bool offscreen() const;
  bool gles() const;
  bool fullScreen() const;
  void SetFullScreen(bool on);
  int drawableWidth() const;
  int drawableHeight() const;
  // Whether the display refresh paces the swaps (vertical sync took effect).
  bool vSyncActive() const;
  // A point of the window (points, origin top left) in the game's screen pixels
  // (origin bottom left), through the scaling the renderer uses to show a frame.
  Vector2 WindowToScreen(float x, float y) const;

 private:
  Window();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zelv
