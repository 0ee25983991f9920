/*
 * Turns the argument list into a RunOptions and supplies the help text. One loop matches each
 * argument against the known flags, while small lambdas fetch the value that follows, check its
 * form and range, and store it only when it passes. The first problem lands in the error field and
 * ends the loop. Rules that span several options are checked after the loop, when all values are
 * known.
 */
#include "app/RunOptions.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

#include "engine/formats/FloatChars.h"

namespace zelv {

namespace {

// The whole text as a number, nothing before or after it: no blanks, no
// "inf" or "nan", no hexadecimal, no trailing letters.
bool WholeDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+') ++first;  // from_chars takes no plus sign; people write one
  auto [end, ec] = FloatChars::Parse(first, last, out);
  // Demanding that the parse ends at the last character refuses trailing text such as "1.5s";
  // isfinite refuses an infinity or a NaN.
  return ec == std::errc() && end == last && std::isfinite(out);
}

bool WholeInteger(const std::string& text, long long& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, out, 10);
  // In base 10, "0x10" stops at the x and is refused because text is left over. A number too large
  // for long long fails through ec, and so does a lone "+", which leaves nothing to parse.
  return ec == std::errc() && end == last;
}

// Longest run accepted, so frame counts stay inside an int at any frame length.
constexpr double kMaxSeconds = 1e6;
constexpr double kMaxFrameTime = 1.0;
// Holds for width and height separately, and also feeds the --size message, so the check and its
// wording stay in step.
constexpr int kMaxSide = 16384;

}  // namespace

// Nothing is thrown for a bad command line: options read before the fault stay set, so a caller
// has to look at error before using the rest. The loop starts at 1 because args[0] is the
// program's name.
RunOptions ParseRunOptions(const std::vector<std::string>& args) {
  RunOptions o;
  // Keeps the first message; later ones are dropped.
  auto fail = [&](const std::string& message) {
    if (o.error.empty()) o.error = message;
  };
  // Takes i by reference and moves it onto the value, so the loop's own ++i goes on to the next
  // flag. The next argument is taken whatever it looks like: after --scene, "--stats" would be a
  // scene name. The returned pointer refers into args.
  auto need = [&](size_t& i, const std::string& flag) -> const std::string* {
    if (i + 1 >= args.size()) {
      fail(flag + " needs a value");
      return nullptr;
    }
    return &args[++i];
  };
  // A decimal number in [low, high]; `what` says what the option wants.
  auto real = [&](const std::string& flag, const std::string& v, double low, double high, bool lowOpen,
                  const std::string& what, double& out) {
    // The result goes to a local first, so out keeps its old value when the check fails. lowOpen
    // shuts out the lower bound itself: --seconds 0 is accepted, --frame-time 0 is not.
    double n = 0;
    if (!WholeDouble(v, n) || n < low || (lowOpen && n == low) || n > high) {
      fail(flag + " needs " + what + ", not \"" + v + "\"");
      return;
    }
    out = n;
  };
  auto integer = [&](const std::string& flag, const std::string& v, long long low, long long high,
                     const std::string& what, long long& out) {
    long long n = 0;
    if (!WholeInteger(v, n) || n < low || n > high) {
      fail(flag + " needs " + what + ", not \"" + v + "\"");
      return;
    }
    out = n;
  };
  for (size_t i = 1; i < args.size() && o.error.empty(); ++i) {
    const std::string& a = args[i];
    // Scratch values, fresh for each argument, for options whose field is narrower than the long
    // long or double the lambdas write.
    long long n = 0;
    double d = 0;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--offscreen") {
      o.offscreen = true;
    } else if (a == "--gles") {
      o.gles = true;
    } else if (a == "--validate-maps") {
      o.validateMaps = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--warm-up") {
      o.warmUp = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--scene") {
      if (auto* v = need(i, a)) o.scene = *v;
    } else if (a == "--seconds") {
      // A given 0 differs from the default -1: it asks for no frames at all, while -1 leaves the
      // length to the runner.
      if (auto* v = need(i, a)) real(a, *v, 0, kMaxSeconds, false, "a number of seconds from 0 to 1000000", o.seconds);
    } else if (a == "--frames") {
      if (auto* v = need(i, a)) {
        // The upper bound makes the cast below lossless. After a refused value n is still 0 and is
        // stored, but then error is set as well.
        integer(a, *v, 0, INT_MAX, "a whole number of frames from 0 to " + std::to_string(INT_MAX), n);
        o.frames = static_cast<int>(n);
      }
    } else if (a == "--frame-time") {
      if (auto* v = need(i, a)) {
        d = o.frameTime;
        real(a, *v, 0, kMaxFrameTime, true, "a frame length in seconds above 0, at most 1", d);
        o.frameTime = static_cast<float>(d);
      }
    } else if (a == "--seed") {
      if (auto* v = need(i, a)) {
        // The range is that of uint32_t, so the cast loses nothing. An explicit 0 acts like no
        // seed: StartGame then draws a random one.
        integer(a, *v, 0, UINT32_MAX, "a whole number from 0 to " + std::to_string(UINT32_MAX), n);
        o.seed = static_cast<uint32_t>(n);
      }
    } else if (a == "--frame-times") {
      if (auto* v = need(i, a)) o.frameTimes = *v;
    } else if (a == "--keys") {
      if (auto* v = need(i, a)) o.keys = *v;
    } else if (a == "--screenshot") {
      if (auto* v = need(i, a)) o.screenshot = *v;
    } else if (a == "--view") {
      if (auto* v = need(i, a)) o.viewFile = *v;
    } else if (a == "--assets-archive") {
      if (auto* v = need(i, a)) o.assetsArchive = *v;
    } else if (a == "--record") {
      if (auto* v = need(i, a)) o.recordDir = *v;
    } else if (a == "--repaints-url") {
      if (auto* v = need(i, a)) {
        o.repaintsUrl = *v;
        // Assigning error directly overwrites no earlier message, since the loop body runs only
        // while it is empty.
        if (v->rfind("http://", 0) != 0 && v->rfind("https://", 0) != 0)
          o.error = "--repaints-url needs an http:// or https:// address";
      }
    } else if (a == "--size") {
      if (auto* v = need(i, a)) {
        const std::string what = "WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxSide);
        const auto x = v->find('x');
        long long w = 0, h = 0;
        // The text is split at the first 'x': "1280x720" gives 1280 and 720. "1280x" fails because
        // WholeInteger refuses an empty text, and "1x2x3" because "2x3" is no whole number. Width
        // and height change together or not at all.
        if (x == std::string::npos || !WholeInteger(v->substr(0, x), w) || !WholeInteger(v->substr(x + 1), h) ||
            w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
          fail("--size needs " + what + ", not \"" + *v + "\"");
        } else {
          o.width = static_cast<int>(w);
          o.height = static_cast<int>(h);
        }
      }
    } else if (a == "--dpi") {
      if (auto* v = need(i, a)) {
        d = 0;
        // Zero is shut out because a dpi of 0 in the options means the platform's own value.
        real(a, *v, 0, 2000, true, "a density in dots per inch above 0, at most 2000", d);
        o.dpi = static_cast<float>(d);
      }
    } else if (a == "--quality") {
      if (auto* v = need(i, a)) {
        // The default -1, which stands for the stored settings, cannot be given here.
        integer(a, *v, 0, 5, "a level from 0 to 5", n);
        o.quality = static_cast<int>(n);
      }
    } else if (a == "--data-dir" || a == "--assets-dir") {
      // The value is only stepped over, so that it is not read as an unknown option on the next
      // pass; a missing one is still an error.
      need(i, a);  // handled by Application::ParseCommandLine
    } else {
      fail("unknown option \"" + a + "\" (see --help)");
    }
  }
  // Both orders of --seconds and --frame-time end here.
  if (o.error.empty() && o.seconds >= 0 && o.seconds / o.frameTime + 0.5 > static_cast<double>(INT_MAX)) {
    // For example, 1000000 s at 0.0001 s a frame is about 10000000000 frames, far above
    // 2147483647, and the runners cast this quotient to int.
    fail("--seconds " + std::to_string(o.seconds) + " at a frame length of " + std::to_string(o.frameTime) +
         " s is more than " + std::to_string(INT_MAX) + " frames");
  }
  // Checked after the loop because the two flags may come in either order.
  if (o.error.empty() && o.headless && !o.screenshot.empty()) {
    fail("--screenshot needs a picture, and --headless draws none (use --offscreen)");
  }
  return o;
}

// The limits and defaults in this text are typed out, not built from the constants above, so a
// change to a bound or to a default in RunOptions has to be repeated here. The literals join into
// one string with static lifetime, which the caller must not free.
const char* RunOptionsHelp() {
  return "usage: zelv [options]\n"
         "  --headless            run without window, renderer or sound\n"
         "  --offscreen           render without a display\n"
         "  --gles                draw through OpenGL ES 3.0, as a phone does (also the setting GLES=1)\n"
         "  --scene NAME          start with this scene of the build list\n"
         "  --seconds N           run for N seconds of game time (0 to 1000000), then quit\n"
         "  --frames N            run N frames, then quit\n"
         "  --frame-time S        fixed frame length for headless and offscreen runs (default 1/60, at most 1)\n"
         "  --seed N              seed the game's random generator (0 to 4294967295)\n"
         "  --screenshot FILE     write a PNG of the last frame (not with --headless)\n"
         "  --size WxH            window, offscreen or headless screen size (default 1280x720)\n"
         "  --stats               print frame-time statistics at the end\n"
         "  --warm-up             on a first start, pick the graphics level by a short measured\n"
         "                        run as a window does (offscreen runs take the default level)\n"
         "  --frame-times FILE    write each frame's number and time in milliseconds to FILE\n"
         "  --validate-maps       load every map headless, report faults of its track network\n"
         "                        (exit status 1 when there are any)\n"
         "  --keys SCRIPT         scripted keys: \"30:c,60:w+,300:w-\" taps C at frame 30,\n"
         "                        holds W from frame 60 to 300; the mouse: \"10:mouse@640x360\"\n"
         "                        moves it (pixels from the top left), \"11:mouse1+\" and\n"
         "                        \"40:mouse1-\" hold and release a button, \"50:wheel+\" turns\n"
         "                        the wheel a notch, \"90:click@200x360\" clicks there,\n"
         "                        \"95:type=Name\" types the text (no commas) into a text field\n"
         "  --quality N           graphics quality level, 0 (Very Low) to 5 (Ultra), instead of\n"
         "                        the stored graphics settings\n"
         "  --dpi N               the screen's density, dots per inch, as a phone reports it\n"
         "                        (the interface keeps its controls at least 9 mm wide)\n"
         "  --view FILE           import a .zelvrepaint file handed over by another program\n"
         "  --repaints-url URL    download the repaint archive from URL (http or https)\n"
         "  --record DIR          write every frame as DIR/frame-00001.png ... (offscreen)\n"
         "  --data-dir DIR        keep the player's files in DIR\n"
         "  --assets-dir DIR      read the game's content from DIR\n"
         "  --assets-archive ZIP  read the game's content from a ZIP archive laid out as an APK\n"
         "                        (assets/scenes/..., as the build's ZelvAssets.zip)\n"
         "exit status: 0 done; 2 a scene, the build list or the content archive failed to load; 3 the game threw;\n"
         "  4 no window or graphics device; 5 the screenshot was not written; 6 the data folder\n"
         "  could not be written (the run went on without the player's files); 64 a wrong command line\n";
}

}  // namespace zelv
