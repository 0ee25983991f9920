#include "app/RunOptions.h"

#include <cstdlib>

namespace zelv {

RunOptions ParseRunOptions(const std::vector<std::string>& args) {
  RunOptions o;
  auto need = [&](size_t& i, const std::string& flag) -> const std::string* {
    if (i + 1 >= args.size()) {
      o.error = flag + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  auto number = [&](const std::string& flag, const std::string& v, double& out) {
    char* end = nullptr;
    out = std::strtod(v.c_str(), &end);
    if (v.empty() || *end != '\0' || out < 0) o.error = flag + " needs a non-negative number, not \"" + v + "\"";
  };
  for (size_t i = 1; i < args.size() && o.error.empty(); ++i) {
    const std::string& a = args[i];
    double n = 0;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--offscreen") {
      o.offscreen = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--scene") {
      if (auto* v = need(i, a)) o.scene = *v;
    } else if (a == "--seconds") {
      if (auto* v = need(i, a)) number(a, *v, o.seconds);
    } else if (a == "--frames") {
      if (auto* v = need(i, a)) {
        number(a, *v, n);
        o.frames = static_cast<int>(n);
      }
    } else if (a == "--frame-time") {
      if (auto* v = need(i, a)) {
        number(a, *v, n);
        if (n <= 0) o.error = "--frame-time must be above 0";
        o.frameTime = static_cast<float>(n);
      }
    } else if (a == "--seed") {
      if (auto* v = need(i, a)) {
        number(a, *v, n);
        o.seed = static_cast<uint32_t>(n);
      }
    } else if (a == "--keys") {
      if (auto* v = need(i, a)) o.keys = *v;
    } else if (a == "--screenshot") {
      if (auto* v = need(i, a)) o.screenshot = *v;
    } else if (a == "--view") {
      if (auto* v = need(i, a)) o.viewFile = *v;
    } else if (a == "--record") {
      if (auto* v = need(i, a)) o.recordDir = *v;
    } else if (a == "--repaints-url") {
      if (auto* v = need(i, a)) {
        o.repaintsUrl = *v;
        if (v->rfind("http://", 0) != 0 && v->rfind("https://", 0) != 0)
          o.error = "--repaints-url needs an http:// or https:// address";
      }
    } else if (a == "--size") {
      if (auto* v = need(i, a)) {
        auto x = v->find('x');
        if (x == std::string::npos) {
          o.error = "--size needs WIDTHxHEIGHT";
        } else {
          o.width = std::atoi(v->substr(0, x).c_str());
          o.height = std::atoi(v->substr(x + 1).c_str());
          if (o.width <= 0 || o.height <= 0) o.error = "--size needs WIDTHxHEIGHT";
        }
      }
    } else if (a == "--quality") {
      if (auto* v = need(i, a)) {
        number(a, *v, n);
        if (o.error.empty() && (n > 5 || n != static_cast<int>(n))) o.error = "--quality needs a level from 0 to 5";
        o.quality = static_cast<int>(n);
      }
    } else if (a == "--data-dir" || a == "--assets-dir") {
      need(i, a);  // handled by Application::ParseCommandLine
    } else {
      o.error = "unknown option \"" + a + "\" (see --help)";
    }
  }
  return o;
}

const char* RunOptionsHelp() {
  return "usage: zelv [options]\n"
         "  --headless            run without window, renderer or sound\n"
         "  --offscreen           render without a display\n"
         "  --scene NAME          start with this scene of the build list\n"
         "  --seconds N           run for N seconds of game time, then quit\n"
         "  --frames N            run N frames, then quit\n"
         "  --frame-time S        fixed frame length for headless and offscreen runs (default 1/60)\n"
         "  --seed N              seed the game's random generator\n"
         "  --screenshot FILE     write a PNG of the last frame\n"
         "  --size WxH            window or offscreen size (default 1280x720)\n"
         "  --stats               print frame-time statistics at the end\n"
         "  --keys SCRIPT         scripted keys: \"30:c,60:w+,300:w-\" taps C at frame 30,\n"
         "                        holds W from frame 60 to 300; the mouse: \"10:mouse@640;360\"\n"
         "                        moves it (pixels from the bottom left), \"11:mouse1+\" and\n"
         "                        \"40:mouse1-\" hold and release a button, \"50:wheel+\" a notch\n"
         "  --quality N           graphics quality level, 0 (Very Low) to 5 (Ultra)\n"
         "  --view FILE           import a .zelvrepaint file handed over by another program\n"
         "  --repaints-url URL    download the repaint archive from URL (http or https)\n"
         "  --record DIR          write every frame as DIR/frame-00001.png ... (offscreen)\n"
         "  --data-dir DIR        keep the player's files in DIR\n"
         "  --assets-dir DIR      read the game's content from DIR\n";
}

}  // namespace zelv
