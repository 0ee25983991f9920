#pragma once
// Steps a world's animators once a frame, after every component's Update (so a
// parameter set in any Update plays in the same frame) and before timed tasks resume.
// It lists only the animators that are playing: one that has settled in its pose
// leaves the list until a parameter changes, Play or Rebind is called, or it is
// enabled again, so a crowd standing about costs nothing per frame.
#include <cstddef>
#include <vector>

#include "engine/core/World.h"

namespace zelv {

class Animator;

class AnimationPass final : public EngineService {
 public:
  ~AnimationPass() override;
  void OnAfterUpdate() override;

  // Used by animators: listed once, in the order they woke.
  void List(Animator& a);
  void Unlist(Animator& a);
  size_t playingCount() const { return playing_.size() - holes_; }

 private:
  void CloseHoles();
  std::vector<Animator*> playing_;  // a removed one leaves a hole until the pass ends
  size_t holes_ = 0;
};

}  // namespace zelv
