#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/platform/Debug.h"

namespace zelv {

void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::controller).Field("speed", &Animator::speed).Field("updateMode", &Animator::updateMode);
  t.Method("Play", &Animator::Play);
}

namespace {

bool IsDiscrete(AnimProperty p) { return p == AnimProperty::Active; }

// The angle equal to `a` (mod 360) nearest to `reference`.
float Unwrap(float a, float reference) { return a + 360.0f * std::round((reference - a) / 360.0f); }

const std::string kNoState;

}  // namespace

bool* Animator::FindParameter(const std::string& name) {
  for (auto& [key, value] : parameters_) {
    if (key == name) return &value;
  }
  return nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
  bool* slot = FindParameter(name);
  if (!slot) {
    parameters_.emplace_back(name, false);
    slot = &parameters_.back().second;
  }
  if (value == *slot) return;
  if (value) rises_.push_back(name);
  *slot = value;
  stateDirty_ = true;
}

bool Animator::GetBool(const std::string& name) const {
  for (const auto& [key, value] : parameters_) {
    if (key == name) return value;
  }
  return false;
}

void Animator::SetController(AnimatorController c) {
  controller = std::move(c);
  Rebind();
}

void Animator::Rebind() {
  bound_ = false;
  current_ = -1;
  stateDirty_ = true;
}

void Animator::BindFloat(const std::string& name, std::function<void(float)> set, std::function<float()> get) {
  FloatTarget& f = floats_[name];
  f.set = std::move(set);
  f.get = std::move(get);
}

float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second.value;
}

const std::string& Animator::currentStateName() const {
  return current_ >= 0 && current_ < static_cast<int>(controller.states.size()) ? controller.states[current_].name
                                                                                : kNoState;
}

bool Animator::IsInTransition() const {
  if (current_ < 0) return false;
  const bool blending = blendElapsed_ < blendTime_;
  return controller.states[current_].wrap == AnimWrap::Once ? (time_ < 1 || blending) : blending;
}

void Animator::Play(const std::string& stateName) {
  if (bound_ && !BindingFitsController()) Rebind();
  if (!bound_) Bind();
  int index = controller.StateIndex(stateName);
  if (index < 0) {
    Debug::LogWarning("Animator on '" + gameObject()->name + "' has no state '" + stateName + "'");
    return;
  }
  Enter(index);
  Apply();
  stateDirty_ = true;
}

void Animator::Bind() {
  bound_ = true;
  boundStates_ = controller.states.data();
  boundStateCount_ = controller.states.size();
  channels_.clear();
  channelNames_.clear();
  trackChannels_.assign(controller.states.size(), {});
  for (size_t s = 0; s < controller.states.size(); ++s) {
    for (const AnimTrack& t : controller.states[s].tracks) {
      size_t found = 0;
      while (found < channels_.size() &&
             !(channels_[found].property == t.property &&
               (t.property == AnimProperty::Float ? channelNames_[found].floatName == t.floatName
                                                  : channelNames_[found].path == t.path))) {
        ++found;
      }
      if (found == channels_.size()) {
        Channel c;
        c.property = t.property;
        channelNames_.push_back({t.path, t.floatName});
        if (t.property != AnimProperty::Float) {
          Transform* target = t.path.empty() ? transform() : transform()->Find(t.path);
          c.target = target;
          c.missing = target == nullptr;
          if (c.missing) {
            Debug::LogWarning("Animator on '" + gameObject()->name + "': no object at '" + t.path + "' for state '" +
                              controller.states[s].name + "'");
          }
        }
        channels_.push_back(std::move(c));
      }
      trackChannels_[s].push_back(static_cast<int>(found));
    }
  }
}

Vector3 Animator::ReadCurrent(Channel& c, const AnimTrack& track) {
  if (c.property == AnimProperty::Float) {
    auto it = floats_.find(channelNames_[static_cast<size_t>(&c - channels_.data())].floatName);
    if (it != floats_.end() && it->second.get) return {it->second.get(), 0, 0};
    return c.written ? c.value : track.from;
  }
  Transform* t = c.target.get();
  if (!t) return c.written ? c.value : track.from;
  switch (c.property) {
    case AnimProperty::Position:
      return t->localPosition();
    case AnimProperty::Scale:
      return t->localScale();
    case AnimProperty::Rotation: {
      // Keep the angles written last (they may lie beyond 360) while the rotation is
      // still theirs; otherwise read it back near the track's range.
      if (c.written && Quat::Angle(Quat::Euler(c.value), t->localRotation()) < 0.01f) return c.value;
      Vector3 e = Quat::EulerAngles(t->localRotation());
      Vector3 mid = (track.from + track.to) * 0.5f;
      return {Unwrap(e.x, mid.x), Unwrap(e.y, mid.y), Unwrap(e.z, mid.z)};
    }
    case AnimProperty::Active:
      return {t->gameObject()->activeSelf() ? 1.0f : 0.0f, 0, 0};
    case AnimProperty::Float:
      break;
  }
  return track.from;
}

void Animator::Write(Channel& c, const Vector3& value) {
  if (c.written && c.value == value) return;  // idle animators leave transforms alone
  c.value = value;
  c.written = true;
  if (c.property == AnimProperty::Float) {
    FloatTarget& f = floats_[channelNames_[static_cast<size_t>(&c - channels_.data())].floatName];
    f.value = value.x;
    if (f.set) f.set(value.x);
    return;
  }
  Transform* t = c.target.get();
  if (!t) return;
  switch (c.property) {
    case AnimProperty::Position:
      t->SetLocalPosition(value);
      break;
    case AnimProperty::Rotation:
      t->SetLocalRotation(Quat::Euler(value));
      break;
    case AnimProperty::Scale:
      t->SetLocalScale(value);
      break;
    case AnimProperty::Active:
      t->gameObject()->SetActive(value.x >= 0.5f);
      break;
    case AnimProperty::Float:
      break;
  }
}

void Animator::Enter(int index) {
  const AnimState& state = controller.states[index];
  const auto& channelOf = trackChannels_[index];
  current_ = index;
  settled_ = false;
  // Where along its own run does the present pose sit? Averaged over the tracks that
  // move; a state entered from its own end pose has nothing left to do.
  std::vector<Vector3> current(state.tracks.size());
  float sum = 0;
  int counted = 0;
  for (size_t k = 0; k < state.tracks.size(); ++k) {
    const AnimTrack& track = state.tracks[k];
    Channel& c = channels_[channelOf[k]];
    current[k] = ReadCurrent(c, track);
    const Vector3 span = track.to - track.from;
    const float span2 = glm::dot(span, span);
    if (IsDiscrete(track.property) || c.missing || span2 < 1e-12f) continue;
    sum += Mathf::Clamp01(glm::dot(current[k] - track.from, span) / span2);
    counted++;
  }
  const float progress = counted ? sum / counted : 0.0f;
  time_ = InverseEase(state.easing, progress);
  // Whatever the curve does not explain (a pose off the track's line, or a track the
  // previous state did not share) blends away over the rest of the run.
  const double phase = Phase();
  const float eased = Ease(state.easing, static_cast<float>(phase));
  offsets_.assign(state.tracks.size(), Vector3(0));
  for (size_t k = 0; k < state.tracks.size(); ++k) {
    const AnimTrack& track = state.tracks[k];
    if (IsDiscrete(track.property)) continue;
    offsets_[k] = current[k] - (track.from + (track.to - track.from) * eased);
  }
  blendElapsed_ = 0;
  blendTime_ = state.wrap == AnimWrap::Once ? (1 - time_) * state.duration : state.duration;
}

double Animator::Phase() const {
  const AnimState& state = controller.states[current_];
  switch (state.wrap) {
    case AnimWrap::Once:
      return std::min(time_, 1.0);
    case AnimWrap::Loop:
      return time_ - std::floor(time_);
    case AnimWrap::PingPong: {
      double m = std::fmod(time_, 2.0);
      return m <= 1 ? m : 2 - m;
    }
  }
  return 0;
}

void Animator::Apply() {
  const AnimState& state = controller.states[current_];
  const auto& channelOf = trackChannels_[current_];
  const float eased = Ease(state.easing, static_cast<float>(Phase()));
  const float blend = blendTime_ > 0 ? Ease(AnimEasing::EaseInOut, static_cast<float>(blendElapsed_ / blendTime_)) : 1;
  const bool atEnd = state.wrap == AnimWrap::Once && time_ >= 1;
  // The targets are scattered over memory: asked for all at once, their fetches overlap.
  for (const Channel& c : channels_) c.target.Prefetch();
  // Moves first, switches last: a track may switch off the animator's own object.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t k = 0; k < state.tracks.size(); ++k) {
      const AnimTrack& track = state.tracks[k];
      Channel& c = channels_[channelOf[k]];
      if (c.missing || IsDiscrete(track.property) != (pass == 1)) continue;
      if (IsDiscrete(track.property)) {
        Write(c, atEnd ? track.to : track.from);
      } else {
        Write(c, track.from + (track.to - track.from) * eased + offsets_[k] * (1 - blend));
      }
    }
  }
  if (atEnd && blendElapsed_ >= blendTime_) settled_ = true;
}

void Animator::ResolveState() {
  int next = -1;
  for (auto it = rises_.rbegin(); it != rises_.rend() && next < 0; ++it) {
    if (GetBool(*it)) next = controller.StateForParameter(*it);
  }
  rises_.clear();
  stateDirty_ = false;
  if (next < 0) {
    const bool held = current_ >= 0 && (controller.states[current_].parameter.empty() ||
                                        GetBool(controller.states[current_].parameter));
    if (!held) {
      for (size_t i = 0; i < controller.states.size() && next < 0; ++i) {
        if (!controller.states[i].parameter.empty() && GetBool(controller.states[i].parameter)) {
          next = static_cast<int>(i);
        }
      }
      if (next < 0 && current_ < 0) next = controller.StateIndex(controller.defaultState);
    }
  }
  if (next >= 0 && next != current_) Enter(next);
}

bool Animator::BindingFitsController() const {
  if (trackChannels_.size() != controller.states.size()) return false;
  for (size_t s = 0; s < trackChannels_.size(); ++s) {
    if (trackChannels_[s].size() != controller.states[s].tracks.size()) return false;
  }
  return true;
}

void Animator::Evaluate(float seconds) {
  // At rest, with nothing new since: the pose holds. (A crowd standing about costs a
  // glance at each animator.)
  if (settled_ && !stateDirty_ && bound_ && controller.states.data() == boundStates_ &&
      controller.states.size() == boundStateCount_) {
    return;
  }
  // The controller is a plain field: code may have replaced it without SetController.
  if (bound_ && !BindingFitsController()) Rebind();
  if (!bound_) Bind();
  if (controller.states.empty()) {
    rises_.clear();
    return;
  }
  ResolveState();
  if (current_ < 0 || settled_) return;
  const AnimState& state = controller.states[current_];
  const double step = std::max(0.0f, seconds * speed);
  if (state.duration > 0) {
    time_ += step / state.duration;
  } else if (state.wrap == AnimWrap::Once) {
    time_ = 1;
  }
  // Float frame times add up a hair short of the end.
  if (state.wrap == AnimWrap::Once && time_ >= 1 - 1e-6) time_ = 1;
  blendElapsed_ += step;
  if (blendElapsed_ >= blendTime_ - 1e-6) blendElapsed_ = blendTime_;
  Apply();
}

void Animator::Update() {
  Evaluate(updateMode == AnimatorUpdateMode::Normal ? Time::deltaTime() : Time::unscaledDeltaTime());
}

}  // namespace zelv
