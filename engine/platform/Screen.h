#pragma once
// The screen (window) the game draws to: size in pixels, full screen, target frame
// rate. The window backend keeps it up to date; headless runs use a fixed size.
namespace zelv {

class Screen {
 public:
  static int width();
  static int height();
  // Dots per inch of the display: what the platform reports, else 96.
  static float dpi();
  // Whether the platform reported the density (a desktop window, a phone) or dpi()
  // is the stand-in (offscreen and headless runs).
  static bool dpiReported();
  static bool fullScreen();
  static void SetFullScreen(bool on);
  // Asks the window for a new size; the backend applies it.
  static void SetResolution(int width, int height, bool fullScreen);
  // -1: as fast as vertical sync allows.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);

  // Backend side.
  static void SetSize(int width, int height);
  // A density of 0 or less: none reported (back to the stand-in).
  static void SetDpi(float dpi);
  // The mode the window is really in (the player may switch it with a key).
  static void SetFullScreenState(bool on);
  static bool TakeResolutionRequest(int& width, int& height, bool& fullScreen);
};

}  // namespace zelv
