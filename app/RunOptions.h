#pragma once
// Command line of the zelv program.
#include <cstdint>
#include <string>
#include <vector>

namespace zelv {

struct RunOptions {
  bool headless = false;    // no window, no renderer, no sound
  bool offscreen = false;   // render without a display
  bool gles = false;        // ask for an OpenGL ES 3.0 context (also the setting "GLES")
  std::string scene;        // scene name from the build list (default: the first)
  double seconds = -1;      // run for this long (game time at the fixed frame length), then quit
  int frames = -1;          // or for this many frames
  float frameTime = 1.0f / 60.0f;
  uint32_t seed = 0;        // 0: random
  std::string screenshot;   // PNG of the last frame (offscreen or window)
  std::string viewFile;     // a file handed over by another program
  std::string recordDir;    // a PNG of every frame into this folder (offscreen)
  std::string repaintsUrl;  // the repaint archive endpoint for this run
  std::string assetsArchive;  // read the content from this ZIP archive (an APK's layout)
  bool stats = false;       // print frame-time statistics
  bool warmUp = false;      // offscreen too: a first start measures the graphics level
  std::string frameTimes;   // write each frame's time, one line a frame, into this file
  std::string keys;         // scripted key input, "FRAME:KEY[+|-],..."
  int width = 1280, height = 720;
  int quality = -1;         // graphics quality level 0..5 (-1: the player's stored graphics settings)
  float dpi = 0;            // the screen's density in dots per inch (0: what the platform reports)
  bool help = false;
  bool validateMaps = false;  // check every map of the build list and report, then quit
  std::string error;        // set when the command line is wrong
};

RunOptions ParseRunOptions(const std::vector<std::string>& args);
const char* RunOptionsHelp();

}  // namespace zelv
