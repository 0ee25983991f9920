#pragma once
#include "app/RunOptions.h"

namespace zelv {

// Runs a scene without window, renderer or sound and prints a one-line summary.
// Exit status: 0 fine, 2 the scene did not load, 3 an exception reached the loop.
int RunHeadless(const RunOptions& options);

}  // namespace zelv
