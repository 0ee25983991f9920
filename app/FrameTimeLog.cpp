/*
 * Dumps the collected frame times to the named file in one pass, counting a failed close as a
 * failed write.
 */
#include "app/FrameTimeLog.h"

#include <cstdio>

namespace zelv {

bool FrameTimeLog::Write() const {
  if (!enabled()) return true;
  std::FILE* f = std::fopen(path_.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "zelv: --frame-times: cannot write %s\n", path_.c_str());
    return false;
  }
  for (const Entry& e : frames_) std::fprintf(f, "%d %.3f\n", e.frame, e.ms);
  return std::fclose(f) == 0;
}

}  // namespace zelv
