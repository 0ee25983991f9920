#pragma once
// Checks the track network of a loaded map: that each segment's end meets the start
// of every segment a switch hands on from it (within 0.1 m), that every switch lies
// on a track and its branches lead somewhere, that every segment of the network can
// be reached by some car of the map from the segment it stands on, and that every
// stop's zone lies on a track. A segment without a continuation is a stabling track
// (its cars stop at its end, which is meant); one that no switch touches and no car
// stands on is scenery (a road drawn across a crossing), not part of the network.
// Each fault is one finding, a sentence naming the objects by their hierarchy paths.
#include <string>
#include <vector>

namespace zelv {

class MapValidator {
 public:
  // The joins a map may have: farther apart than this, a bogie jumps.
  static constexpr float kMaxGap = 0.1f;

  // Findings for the active scene; empty when its network is sound.
  static std::vector<std::string> Check();

  struct MapReport {
    std::string scene;
    std::vector<std::string> findings;
  };
  // Loads every scene of the build list that is a map (it has MapProperties) in turn
  // and checks it. A map that fails to load is a finding of its own.
  static std::vector<MapReport> CheckBuildList();
};

}  // namespace zelv
