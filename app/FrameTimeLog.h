#pragma once
// The time of every frame of a run, written as "frame milliseconds" lines at the end
// (--frame-times FILE): for measuring what one event costs the frame it falls in,
// such as placing a consist, in a run of the whole program.
#include <string>
#include <vector>

namespace zelv {

class FrameTimeLog {
 public:
  explicit FrameTimeLog(std::string path) : path_(std::move(path)) {}
  bool enabled() const { return !path_.empty(); }
  void Add(int frame, double ms) {
    if (enabled()) frames_.push_back({frame, ms});
  }
  // False (with a message on stderr) when the file cannot be written.
  bool Write() const;

 private:
  struct Entry {
    int frame;
    double ms;
  };
  std::string path_;
  std::vector<Entry> frames_;
};

}  // namespace zelv
