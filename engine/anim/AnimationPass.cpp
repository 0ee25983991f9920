#include "engine/anim/AnimationPass.h"

#include "engine/anim/Animator.h"

namespace zelv {

AnimationPass::~AnimationPass() {
  for (Animator* a : playing_) {
    if (a) a->pass_ = nullptr;
  }
}

void AnimationPass::List(Animator& a) {
  a.pass_ = this;
  a.passSlot_ = playing_.size();
  playing_.push_back(&a);
}

void AnimationPass::Unlist(Animator& a) {
  if (a.pass_ != this) return;
  playing_[a.passSlot_] = nullptr;
  ++holes_;
  a.pass_ = nullptr;
}

void AnimationPass::OnAfterUpdate() {
  // Animators woken during the pass (a track switching an object on) wait for the next.
  const size_t n = playing_.size();
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < n; ++i) {
    // Scattered over the heap: fetched a few animators ahead, then what they will read.
    if (i + 2 * kAhead < n && playing_[i + 2 * kAhead]) {
      const char* p = reinterpret_cast<const char*>(playing_[i + 2 * kAhead]);
      for (int line = 0; line < 4; ++line) __builtin_prefetch(p + 64 * line);
    }
    if (i + kAhead < n && playing_[i + kAhead]) playing_[i + kAhead]->PrefetchStep(0);
    if (i + kAhead / 2 < n && playing_[i + kAhead / 2]) playing_[i + kAhead / 2]->PrefetchStep(1);
    Animator* a = playing_[i];
    if (!a || !a->started() || a->pendingDestroy()) continue;
    try {
      a->Step();
    } catch (const std::exception& e) {
      World::Get().ReportException(e);
    }
    // Settled (or removed by its own step): off the list until woken.
    if (playing_[i] == a && a->AtRest()) Unlist(*a);
  }
  if (holes_ > 0) CloseHoles();
}

void AnimationPass::CloseHoles() {
  size_t kept = 0;
  for (Animator* a : playing_) {
    if (!a) continue;
    a->passSlot_ = kept;
    playing_[kept++] = a;
  }
  playing_.resize(kept);
  holes_ = 0;
}

}  // namespace zelv
