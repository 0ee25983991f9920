#pragma once
#include "app/RunOptions.h"

namespace zelv {

// Runs a scene without window, renderer or sound and prints a one-line summary.
// Exit status: 0 fine, 2 the scene did not load, 3 an exception reached the loop.
int RunHeadless(const RunOptions& options);

// Loads every map of the build list headless and prints the faults of its track
// network, one a line. Exit status: 0 none, 1 some, 2 the build list did not load.
int RunValidateMaps(const RunOptions& options);

}  // namespace zelv
