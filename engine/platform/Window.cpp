#include "engine/platform/Window.h"

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/World.h"
#include "engine/formats/AtomicFile.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/GamePads.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/gl/GLRenderDevice.h"

namespace zelv {

namespace {

KeyCode FromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
  // SDL orders the digit row 1..9, 0.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc == SDL_SCANCODE_0) return KeyCode::Alpha0;
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sc - SDL_SCANCODE_KP_1));
  switch (sc) {
    case SDL_SCANCODE_KP_0: return KeyCode::Keypad0;
    case SDL_SCANCODE_KP_ENTER: return KeyCode::KeypadEnter;
    case SDL_SCANCODE_KP_PLUS: return KeyCode::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS: return KeyCode::KeypadMinus;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_RETURN: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    // Android's back button does what Escape does on desktop.
    case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_INSERT: return KeyCode::Insert;
    case SDL_SCANCODE_HOME: return KeyCode::Home;
    case SDL_SCANCODE_END: return KeyCode::End;
    case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    case SDL_SCANCODE_MINUS: return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
    case SDL_SCANCODE_COMMA: return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD: return KeyCode::Period;
    case SDL_SCANCODE_SLASH: return KeyCode::Slash;
    case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
    case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
    case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
    default: return KeyCode::None;
  }
}

int g_sdlUsers = 0;

}  // namespace

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  uint64_t contextId = 0;
  bool offscreen = false;
  bool gles = false;
  bool fullScreen = false;
  int vSync = -1;
  bool vSyncActive = false;
  // A size the game asked for that differs from the window's (drawn and scaled).
  bool explicitSize = false;
  int screenW = 0, screenH = 0;
  std::map<SDL_FingerID, int> fingers;
  GamePads pads;

  void Drawable(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window, &w, &h);
  }
  void SyncScreen() {
    int dw, dh;
    Drawable(dw, dh);
    if (!explicitSize) {
      screenW = dw;
      screenH = dh;
    }
    Screen::SetSize(screenW, screenH);
  }
  int FingerId(SDL_FingerID f, bool create) {
    auto it = fingers.find(f);
    if (it != fingers.end()) return it->second;
    if (!create) return -1;
    // The lowest free number, as touch screens number fingers.
    int id = 0;
    while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& kv) { return kv.second == id; })) ++id;
    fingers[f] = id;
    return id;
  }
};

namespace {

// A phone may end an app in the background without another word: the files written
// since the last flush go to the disk before it gets there. A watch, not the event
// loop, since the app can be stopped before the loop sees the event.
int FlushFilesOnLeaving(void*, SDL_Event* e) {
  if (e->type == SDL_APP_WILLENTERBACKGROUND || e->type == SDL_APP_TERMINATING) AtomicFile::FlushPendingReplacements();
  return 0;
}

// Under AddressSanitizer the leak check runs at the very end of the process, after SDL
// has unloaded the graphics driver with the last window: memory the driver still held from its
// own globals then counts as leaked, from a module the report cannot name, so no
// suppression can apply. Kept loaded (only in those builds), its memory stays reachable
// and a real leak of the driver's is reported under the driver's name.
void KeepLoadedLibrariesForTheLeakCheck() {
#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

}  // namespace

Window::Window() : impl_(std::make_unique<Impl>()) {}

Window::~Window() {
  if (impl_->context) {
    // The context goes, and with it every GL name made in it.
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    NotifyGLContextDestroyed(impl_->contextId);
    SDL_GL_DeleteContext(impl_->context);
  }
  // Destroying the last window of OpenGL unloads the graphics libraries.
  KeepLoadedLibrariesForTheLeakCheck();
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  if (--g_sdlUsers == 0) {
    SDL_DelEventWatch(FlushFilesOnLeaving, nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

std::unique_ptr<Window> Window::Open(const WindowSettings& s, std::string* error) {
  if (s.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  // The back button reaches the game (as Escape) instead of closing the activity.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // Game pads start their own subsystem (GamePads::Start) after the window.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("SDL could not start its video system: ") + SDL_GetError();
    return nullptr;
  }
  if (g_sdlUsers++ == 0) SDL_AddEventWatch(FlushFilesOnLeaving, nullptr);
  std::unique_ptr<Window> w(new Window());
  Impl& im = *w->impl_;
  im.offscreen = s.offscreen;

  auto tryContext = [&](bool gles) -> bool {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into its own images; the window only receives the result.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.hidden || s.offscreen) flags |= SDL_WINDOW_HIDDEN;
    if (s.fullScreen && !s.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    im.window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, s.width),
                                 std::max(1, s.height), flags);
    if (!im.window) return false;
    im.context = SDL_GL_CreateContext(im.window);
    if (!im.context) {
      SDL_DestroyWindow(im.window);
      im.window = nullptr;
      return false;
    }
    im.gles = gles;
    return true;
  };
#if defined(__ANDROID__)
  // A phone has OpenGL ES only.
  const bool gles = true;
#else
  const bool gles = s.gles;
#endif
  // Desktop OpenGL first unless ES was asked for; either serves the renderer.
  if (!tryContext(gles) && !tryContext(!gles)) {
    if (error) *error = std::string("no OpenGL 3.3 or OpenGL ES 3.0 context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(im.window, im.context);
  im.contextId = NotifyGLContextCreated();
  im.fullScreen = s.fullScreen && !s.offscreen;
  Screen::SetFullScreenState(im.fullScreen);
  if (s.offscreen) {
    // No display to follow: the screen is exactly the size asked for.
    im.explicitSize = true;
    im.screenW = std::max(1, s.width);
    im.screenH = std::max(1, s.height);
  }
  im.SyncScreen();
  float ddpi = 0;
  if (!s.offscreen && SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) Screen::SetDpi(ddpi);
  if (!s.offscreen) SDL_StartTextInput();
  // Pads are for players at a window; an offscreen run has none to read.
  std::string padError;
  if (!s.offscreen && !im.pads.Start(&padError)) Debug::LogWarning(padError);
  return w;
}

std::unique_ptr<RenderDevice> Window::CreateRenderDevice(std::string* error) {
  MakeCurrent();
  return CreateGLRenderDevice(error);
}

void Window::MakeCurrent() {
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  NotifyGLContextCurrent(impl_->contextId);
}
bool Window::offscreen() const { return impl_->offscreen; }
bool Window::gles() const { return impl_->gles; }
bool Window::fullScreen() const { return impl_->fullScreen; }
bool Window::vSyncActive() const { return impl_->vSyncActive; }

int Window::drawableWidth() const {
  int w, h;
  impl_->Drawable(w, h);
  return w;
}
int Window::drawableHeight() const {
  int w, h;
  impl_->Drawable(w, h);
  return h;
}

void Window::SetFullScreen(bool on) {
  if (impl_->offscreen || on == impl_->fullScreen) return;
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Debug::LogWarning(std::string("Full screen switch failed: ") + SDL_GetError());
    return;
  }
  impl_->fullScreen = on;
  Screen::SetFullScreenState(on);
  impl_->SyncScreen();
}

Vector2 Window::WindowToScreen(float x, float y) const {
  const Impl& im = *impl_;
  int ww, wh, dw, dh;
  SDL_GetWindowSize(im.window, &ww, &wh);
  im.Drawable(dw, dh);
  if (ww <= 0 || wh <= 0 || im.screenW <= 0 || im.screenH <= 0) return {x, y};
  // Window points to drawable pixels, then through the letterbox the frame is shown in.
  float px = x * static_cast<float>(dw) / ww, py = y * static_cast<float>(dh) / wh;
  float s = std::min(static_cast<float>(dw) / im.screenW, static_cast<float>(dh) / im.screenH);
  float ox = (dw - im.screenW * s) * 0.5f, oy = (dh - im.screenH * s) * 0.5f;
  float sx = (px - ox) / s, sy = (py - oy) / s;
  return {sx, static_cast<float>(im.screenH) - sy};
}

void Window::PumpEvents() {
  if (!impl_->offscreen) {
    const int want = Cursor::visible() ? SDL_ENABLE : SDL_DISABLE;
    if (SDL_ShowCursor(SDL_QUERY) != want) SDL_ShowCursor(want);
  }
  Impl& im = *impl_;
  InputSystem& in = Input::system();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: Application::Quit(); break;
      // Handled at once: after the last of these SDL blocks in the next poll until the
      // app is back, and Android may end the process meanwhile.
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        im.fingers.clear();
        AppLifecycle::EnterBackground();
        break;
      case SDL_APP_DIDENTERFOREGROUND: AppLifecycle::EnterForeground(); break;
      case SDL_APP_TERMINATING:
        AppLifecycle::EnterBackground();
        Application::Quit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
          im.SyncScreen();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Keys, buttons and fingers let go while another window had the focus would
          // stay held; the game pauses as it does in the background.
          im.fingers.clear();
          AppLifecycle::EnterBackground();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          AppLifecycle::EnterForeground();
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11) {
          SetFullScreen(!im.fullScreen);
          break;
        }
        KeyCode k = FromScancode(e.key.keysym.scancode);
        if (k != KeyCode::None) in.QueueKey(k, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_TEXTINPUT: in.QueueText(e.text.text); break;
      case SDL_MOUSEMOTION:
        // Touches arrive as touches; SDL's mouse copies of them would count twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        in.SetMousePosition(WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                : e.button.button == SDL_BUTTON_MIDDLE                                        ? 2
                                                                                               : -1;
        in.SetMousePosition(WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        if (b >= 0) in.QueueMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_MOUSEWHEEL: {
        float dy = static_cast<float>(e.wheel.y), dx = static_cast<float>(e.wheel.x);
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dx = -dx, dy = -dy;
        in.QueueScroll(Vector2(dx, dy));
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int ww, wh;
        SDL_GetWindowSize(im.window, &ww, &wh);
        Vector2 p = WindowToScreen(e.tfinger.x * ww, e.tfinger.y * wh);
        int id = im.FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        in.QueueTouch(id, p, phase);
        if (e.type == SDL_FINGERUP) im.fingers.erase(e.tfinger.fingerId);
        break;
      }
      default: im.pads.HandleEvent(e, in); break;
    }
  }
}

void Window::SimulatePlatformEvent(PlatformEvent event) {
  SDL_Event e;
  SDL_zero(e);
  switch (event) {
    case PlatformEvent::WillEnterBackground: e.type = SDL_APP_WILLENTERBACKGROUND; break;
    case PlatformEvent::DidEnterForeground: e.type = SDL_APP_DIDENTERFOREGROUND; break;
    case PlatformEvent::FocusLost:
    case PlatformEvent::FocusGained:
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = SDL_GetWindowID(impl_->window);
      e.window.event = event == PlatformEvent::FocusLost ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
      break;
    case PlatformEvent::BackButtonDown:
    case PlatformEvent::BackButtonUp:
      e.type = event == PlatformEvent::BackButtonDown ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.windowID = SDL_GetWindowID(impl_->window);
      e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
      e.key.keysym.sym = SDLK_AC_BACK;
      break;
  }
  SDL_PushEvent(&e);
}

void Window::ApplySettings(int vSyncCount) {
  Impl& im = *impl_;
  int w, h;
  bool full;
  if (Screen::TakeResolutionRequest(w, h, full)) {
    if (im.offscreen) {
      if (w > 0 && h > 0) {
        im.screenW = w;
        im.screenH = h;
      }
    } else {
      if (full != im.fullScreen) SetFullScreen(full);
      int dw, dh;
      im.Drawable(dw, dh);
      if (!full && w > 0 && h > 0) {
        // Windowed: the window takes the size (given in pixels, set in points).
        int ww, wh;
        SDL_GetWindowSize(im.window, &ww, &wh);
        float ratio = ww > 0 ? static_cast<float>(dw) / ww : 1.0f;
        SDL_SetWindowSize(im.window, std::max(1, static_cast<int>(w / ratio)), std::max(1, static_cast<int>(h / ratio)));
        im.explicitSize = false;
      } else if (w > 0 && h > 0) {
        // Full screen at a lower resolution: draw at that size and scale up, as a
        // phone does.
        im.explicitSize = !(w == dw && h == dh);
        im.screenW = w;
        im.screenH = h;
      }
    }
    im.SyncScreen();
    Screen::SetFullScreenState(im.fullScreen);
  }
  if (!im.offscreen && vSyncCount != im.vSync) {
    im.vSync = vSyncCount;
    int interval = std::clamp(vSyncCount, 0, 4);
    im.vSyncActive = interval > 0 && SDL_GL_SetSwapInterval(interval) == 0;
    if (interval == 0) SDL_GL_SetSwapInterval(0);
  }
}

void Window::Present(RenderDevice& device) {
  int dw, dh;
  impl_->Drawable(dw, dh);
  if (!impl_->offscreen) {
    device.Present(dw, dh);
    SDL_GL_SwapWindow(impl_->window);
  }
}

}  // namespace zelv
