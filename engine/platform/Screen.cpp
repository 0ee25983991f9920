/*
 * Keeps the window's size, density, mode and frame rate in one static record. The backend reports
 * the real values through its setters, while a resolution change goes the other way: the game
 * files a request, and width and height stay as they are until the backend calls SetSize.
 */
#include "engine/platform/Screen.h"

namespace zelv {

namespace {
struct ScreenState {
  int width = 1280, height = 720;
  float dpi = 96;
  bool dpiReported = false;
  bool fullScreen = false;
  int targetFrameRate = -1;
  bool requested = false;
  int reqW = 0, reqH = 0;
  bool reqFull = false;
};
ScreenState& S() {
  static ScreenState s;
  return s;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
bool Screen::dpiReported() { return S().dpiReported; }
bool Screen::fullScreen() { return S().fullScreen; }
void Screen::SetFullScreen(bool on) { SetResolution(S().width, S().height, on); }
void Screen::SetResolution(int w, int h, bool full) {
  // There is one slot, so a second request made before the backend takes the first replaces it.
  S().requested = true;
  S().reqW = w;
  S().reqH = h;
  S().reqFull = full;
}
int Screen::targetFrameRate() { return S().targetFrameRate; }
void Screen::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
void Screen::SetSize(int w, int h) {
  if (w > 0) S().width = w;
  if (h > 0) S().height = h;
}
void Screen::SetDpi(float d) {
  // Negated so that NaN falls back to 96 too.
  if (!(d > 0)) {
    S().dpi = 96;
    S().dpiReported = false;
    return;
  }
  S().dpi = d;
  S().dpiReported = true;
}
void Screen::SetFullScreenState(bool on) { S().fullScreen = on; }
bool Screen::TakeResolutionRequest(int& w, int& h, bool& full) {
  if (!S().requested) return false;
  S().requested = false;
  w = S().reqW;
  h = S().reqH;
  full = S().reqFull;
  S().fullScreen = full;
  return true;
}

}  // namespace zelv
