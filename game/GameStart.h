#pragma once
// The one start of the game, shared by the window runner, the headless runner and
// the scenario tests: what every run does before its first frame, and the summary
// it ends with. The runners add only what is theirs (window and device, sound
// backend, scripted keys, the data-folder check and the log file).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace zelv {

class World;

struct GameStartOptions {
  std::string buildList = "scenes/BuildList.json";  // relative to the assets folder
  std::string scene;                  // a scene of the build list by name; empty: the first
  std::optional<uint32_t> seed;       // of the game's random numbers; none: left as it is
  bool openUrls = false;              // whether the game may open links in a browser
  // A graphics quality level (0..5) for this run instead of the player's stored
  // graphics settings; none: the stored ones (the engine's defaults on a fresh install).
  std::optional<int> qualityLevel;
  // On a first start with a graphics device, pick the level by a short measured run
  // (GraphicsWarmUp); otherwise a first start stores the default level's values.
  bool measureGraphics = false;

  // The options that open one scene of the build list, the rest as they are above.
  static GameStartOptions ForScene(std::string name) {
    GameStartOptions o;
    o.scene = std::move(name);
    return o;
  }
};

class GameStart {
 public:
  GameStart() = delete;

  // Registers every component type, gives a fresh install the settings screens'
  // defaults, on a first start with a graphics device stores its starting graphics
  // level, applies the stored graphics settings (or the run's quality level) and
  // the stored collision option, installs the default input bindings, seeds the
  // random numbers, sets whether links may open and clears the log's counters.
  static void Prepare(const GameStartOptions& options);
  // Reads the build list and loads the scene; false with the reason in `error`.
  static bool OpenScene(const GameStartOptions& options, std::string* error);
  // Both, in that order.
  static bool Run(const GameStartOptions& options, std::string* error);

  // Exceptions that reached the loop or the log since the start.
  static int Exceptions(const World& world);
  // "scene FirstMap: 600 frames, 500 fixed steps, 1589 objects, 0 errors, 0 exceptions"
  static std::string Summary(const World& world, int frames);
};

}  // namespace zelv
