#pragma once
#include "app/RunOptions.h"

namespace zelv {

// Runs the game in a window (or, with --offscreen, on a hidden surface without a
// display) with the renderer; by default the first scene of the build list (the main
// menu). Exit status: 0 fine, 2 the
// scene did not load, 3 an exception reached the loop, 4 no window or graphics device,
// 5 the screenshot could not be written.
int RunWindowed(const RunOptions& options);

}  // namespace zelv
