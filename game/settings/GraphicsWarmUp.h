#pragma once
// The first start's graphics level. A new install on a slow device should start at a
// level that runs at sixty frames a second, and a fast one at the best level it runs
// that fast; the player can choose any level later on the graphics screen.
//
// On a first start (none of the graphics screen's keys stored) with a real graphics
// device, the warm-up draws a small probe scene (templates/GraphicsProbe.json: the
// view along a track on open ground, made to cost the device what a map's view
// costs) at each level from the lowest up, a few frames each, and takes the highest
// level whose median frame fits the budget; a run that wants repeatable pictures
// (offscreen) takes the default level without measuring. Either way it stores that
// level's detailed values under the graphics screen's keys ("vSync", "aliasing",
// "texRes", "shadowQuality", "shadowRes", "aniso") and the level ("QualityLevel"), so
// the screen and every later start load them; the screen's fresh-install
// anisotropic level of 16 then applies only where nothing was stored.
#include <vector>

namespace zelv {

class GraphicsWarmUp {
 public:
  GraphicsWarmUp() = delete;

  // The probe's share of a 60 fps frame: what a map adds (game steps, the interface,
  // more geometry) takes the rest. On a software renderer the first map's frame is
  // about 1.25 times the probe's at the levels without anisotropic filtering, and
  // less above (bench_quality shows both).
  static constexpr double kProbeBudgetMs = 13.0;

  // Whether none of the graphics screen's detailed keys is stored.
  static bool FirstStart();
  // Draws the probe at each level from the lowest up, returning each level's median
  // frame in milliseconds, and stops after the first level over `stopAboveMs` (the
  // levels above it read -1). Empty without a real graphics device or the probe.
  static std::vector<double> MeasureLevels(double stopAboveMs = kProbeBudgetMs);
  // The highest level of an unbroken run from level 0 whose time fits `budgetMs`
  // (level 0 when none does).
  static int PickLevel(const std::vector<double>& msPerLevel, double budgetMs = kProbeBudgetMs);
  // Stores the level and its detailed values under the graphics screen's keys.
  static void StoreLevel(int level);
  // On a first start with a real device: measures (or, without `measure`, takes the
  // default level), stores and logs the level. Returns it, or -1 when nothing was done.
  static int RunOnFirstStart(bool measure, double budgetMs = kProbeBudgetMs);
};

}  // namespace zelv
