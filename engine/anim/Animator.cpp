/*
 * Plays a controller's states by writing blended values to transforms, active flags and named
 * floats. Setters only record a change and wake the animator. The pass then calls Step, and
 * Evaluate binds if needed, lets ResolveState choose a state, advances the time and applies the
 * pose. Enter measures where the present pose lies on the new state's run and stores what is left
 * over as offsets, which Apply fades out. Tracks come from an immutable Plan shared between
 * animators, while channels, offsets and times belong to each one. Binding must come before
 * entering or applying, since both index the plan and the channels.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "engine/anim/AnimationPass.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/loop/Time.h"
#include "engine/platform/Debug.h"

namespace zelv {

// A controller's tracks laid out for playing: the states' tracks one after another, each
// knowing its channel, and the channels (one per animated property and object).
struct Animator::Plan {
  // `channel` indexes both the plan's `channels` and the animator's `channels_`, which Bind fills
  // in the same order. `span` is `to - from`, worked out once so a frame only scales and adds.
  struct Track {
    int channel;
    AnimProperty property;
    Vector3 from, to, span;
  };
  // The state's tracks are `tracks[first]` up to `tracks[first + count - 1]`. States keep the
  // controller's order, so one index serves both lists.
  struct State {
    int first, count;
    float duration;
    AnimEasing easing;
    AnimWrap wrap;
  };
  struct ChannelInfo {
    std::string path, floatName;
    AnimProperty property;
    int firstState;  // the first state that moves it, for messages
  };
  std::vector<State> states;
  std::vector<Track> tracks;
  std::vector<ChannelInfo> channels;
  std::vector<AnimState> source;  // what it was made from, to find it for equal controllers
};

void Animator::Reflect(TypeBuilder<Animator>& t) {
  // Through the setters: a scene's override of a copy already playing wakes it too.
  t.Property("controller", &Animator::controller, &Animator::SetController)
      .Property("speed", &Animator::speed, &Animator::SetSpeed)
      .Property("updateMode", &Animator::updateMode, &Animator::SetUpdateMode);
  t.Method("Play", &Animator::Play);
}

namespace {

// A switch has no values in between, so these tracks count neither towards progress nor towards
// the offsets.
bool IsDiscrete(AnimProperty p) { return p == AnimProperty::Active; }

// The angle equal to `a` (mod 360) nearest to `reference`.
float Unwrap(float a, float reference) { return a + 360.0f * std::round((reference - a) / 360.0f); }

// Returned by reference from currentStateName, so it has to outlive the call.
const std::string kNoState;

// What a plan depends on: the states' timing and their tracks.
bool SamePlayback(const std::vector<AnimState>& a, const std::vector<AnimState>& b) {
  // Names and parameters are left out on purpose: controllers that differ only there share a plan.
  // Code that needs either must read `controller_`, not the plan's `source`.
  if (a.size() != b.size()) return false;
  for (size_t s = 0; s < a.size(); ++s) {
    const AnimState &x = a[s], &y = b[s];
    if (x.duration != y.duration || x.easing != y.easing || x.wrap != y.wrap || x.tracks.size() != y.tracks.size()) {
      return false;
    }
    for (size_t k = 0; k < x.tracks.size(); ++k) {
      const AnimTrack &u = x.tracks[k], &v = y.tracks[k];
      if (u.property != v.property || u.path != v.path || u.floatName != v.floatName || u.from != v.from ||
          u.to != v.to) {
        return false;
      }
    }
  }
  return true;
}

// Covers only part of what SamePlayback compares, which is enough: equal lists get equal hashes,
// and lists that differ only in timing or values meet under one key and are told apart there. A
// field hashed here must also be compared there, or equal controllers would stop sharing.
size_t PlaybackHash(const std::vector<AnimState>& states) {
  size_t h = states.size();
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  for (const AnimState& s : states) {
    mix(s.tracks.size());
    for (const AnimTrack& t : s.tracks) {
      mix(std::hash<std::string>{}(t.path));
      mix(static_cast<size_t>(t.property));
    }
  }
  return h;
}

}  // namespace

std::shared_ptr<const Animator::Plan> Animator::PlanFor(const std::vector<AnimState>& states) {
  // Plans of controllers still in use, by a hash of their tracks; an equal controller
  // reuses one, and a plan goes when its last animator does.
  static std::mutex mutex;
  // Weak pointers, so the table keeps no plan alive. Dead entries are erased when a later search
  // passes over them under the same key.
  static std::unordered_multimap<size_t, std::weak_ptr<const Plan>> plans;
  const size_t key = PlaybackHash(states);
  std::lock_guard<std::mutex> lock(mutex);
  auto [first, last] = plans.equal_range(key);
  for (auto it = first; it != last;) {
    std::shared_ptr<const Plan> plan = it->second.lock();
    if (!plan) {
      it = plans.erase(it);
      continue;
    }
    if (SamePlayback(plan->source, states)) return plan;
    ++it;
  }
  auto plan = std::make_shared<Plan>();
  plan->source = states;
  for (size_t s = 0; s < states.size(); ++s) {
    const AnimState& state = states[s];
    plan->states.push_back({static_cast<int>(plan->tracks.size()), static_cast<int>(state.tracks.size()),
                            state.duration, state.easing, state.wrap});
    for (const AnimTrack& t : state.tracks) {
      // States that move the same property of the same object share a channel, so a new state can
      // see what the last one wrote. With "Open" and "Close" both moving the position of "Leaf",
      // both tracks get channel 0. Float tracks match by float name and ignore the path; the
      // others do the reverse.
      size_t found = 0;
      while (found < plan->channels.size() &&
             !(plan->channels[found].property == t.property &&
               (t.property == AnimProperty::Float ? plan->channels[found].floatName == t.floatName
                                                  : plan->channels[found].path == t.path))) {
        ++found;
      }
      if (found == plan->channels.size()) {
        plan->channels.push_back({t.path, t.floatName, t.property, static_cast<int>(s)});
      }
      plan->tracks.push_back({static_cast<int>(found), t.property, t.from, t.to, t.to - t.from});
    }
  }
  plans.emplace(key, plan);
  return plan;
}

// The pointer leads into `parameters_` and holds only until the next parameter is added.
bool* Animator::FindParameter(const std::string& name) {
  for (auto& [key, value] : parameters_) {
    if (key == name) return &value;
  }
  return nullptr;
}

void Animator::SetBool(const std::string& name, bool value) {
  bool* slot = FindParameter(name);
  if (!slot) {
    // A new parameter starts false, so a first SetBool with false only lists it and then returns
    // below without waking anything.
    parameters_.emplace_back(name, false);
    slot = &parameters_.back().second;
  }
  if (value == *slot) return;
  // A name can be listed here twice, or be false again by the next step; ResolveState checks the
  // present value before acting on it.
  if (value) rises_.push_back(name);
  *slot = value;
  stateDirty_ = true;
  Wake();
}

bool Animator::GetBool(const std::string& name) const {
  for (const auto& [key, value] : parameters_) {
    if (key == name) return value;
  }
  return false;
}

void Animator::SetController(AnimatorController c) {
  if (c == controller_) return;
  controller_ = std::move(c);
  Rebind();
}

void Animator::SetSpeed(float speed) {
  if (speed == speed_) return;
  speed_ = speed;
  Wake();
}

void Animator::SetUpdateMode(AnimatorUpdateMode mode) {
  if (mode == updateMode_) return;
  updateMode_ = mode;
  Wake();
}

// Only marks the binding as stale; the objects are looked up by the next Evaluate or Play. With
// `current_` at -1, ResolveState must choose again, and Enter then starts from the pose as it
// stands.
void Animator::Rebind() {
  bound_ = false;
  current_ = -1;
  stateDirty_ = true;
  Wake();
}

// Testing `pass_` keeps the animator from being listed twice. While disabled nothing is listed,
// but the changed flags stay and OnEnable calls this again.
void Animator::Wake() {
  if (stepping_ && !pass_) World::Get().Service<AnimationPass>().List(*this);
}

void Animator::OnEnable() {
  stepping_ = true;
  Wake();
}

void Animator::OnDisable() {
  stepping_ = false;
  if (pass_) pass_->Unlist(*this);
}

// The pass holds a plain pointer, so its slot must be emptied before the object goes.
Animator::~Animator() {
  if (pass_) pass_->Unlist(*this);
}

// Binding a name again replaces both functions but keeps the stored value, so GetFloat goes on
// answering.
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
  return current_ >= 0 && current_ < static_cast<int>(controller_.states.size()) ? controller_.states[current_].name
                                                                                : kNoState;
}

// A Once state is in transition until its run ends. Loop and PingPong have no end, so only the
// blend from the starting pose counts.
bool Animator::IsInTransition() const {
  if (current_ < 0 || !plan_) return false;
  const bool blending = blendElapsed_ < blendTime_;
  return plan_->states[current_].wrap == AnimWrap::Once ? (time_ < 1 || blending) : blending;
}

// Writes the first pose at once, even while disabled. Marking the state dirty makes the next step
// look at the parameters again: if this state's own parameter is false and another state's is
// true, that other state takes over; if none is true, this one stays.
void Animator::Play(const std::string& stateName) {
  if (bound_ && !BindingFitsController()) Rebind();
  if (!bound_) Bind();
  int index = controller_.StateIndex(stateName);
  if (index < 0) {
    Debug::LogWarning("Animator on '" + gameObject()->name + "' has no state '" + stateName + "'");
    return;
  }
  Enter(index);
  Apply();
  stateDirty_ = true;
  Wake();
}

void Animator::Bind() {
  bound_ = true;
  // Remembered only for comparison: AtRest takes a different address or count as a sign that the
  // list was replaced.
  boundStates_ = controller_.states.data();
  boundStateCount_ = controller_.states.size();
  plan_ = PlanFor(controller_.states);
  channels_.clear();
  channels_.reserve(plan_->channels.size());
  for (const Plan::ChannelInfo& info : plan_->channels) {
    Channel c;
    c.property = info.property;
    if (info.property != AnimProperty::Float) {
      Transform* target = info.path.empty() ? transform() : transform()->Find(info.path);
      c.target = target;
      c.missing = target == nullptr;
      if (target) {
        // These two addresses are only handed to prefetch, which does not fault on a stale one.
        // Real writes go through `target`.
        c.writesNear = reinterpret_cast<const char*>(&target->localToWorldMatrix());
        c.life = target->lifeBlock().get();
      }
      if (c.missing) {
        Debug::LogWarning("Animator on '" + gameObject()->name + "': no object at '" + info.path + "' for state '" +
                          controller_.states[info.firstState].name + "'");
      }
    }
    channels_.push_back(std::move(c));
  }
}

// `c` must be an element of `channels_`, because its index is recovered from its address. When
// there is nothing to read, the last written value stands in, or `from` before any write, which
// makes the state start at its beginning.
Vector3 Animator::ReadCurrent(Channel& c, const Vector3& from, const Vector3& to) {
  if (c.property == AnimProperty::Float) {
    auto it = floats_.find(plan_->channels[static_cast<size_t>(&c - channels_.data())].floatName);
    if (it != floats_.end() && it->second.get) return {it->second.get(), 0, 0};
    return c.written ? c.value : from;
  }
  Transform* t = c.target.get();
  if (!t) return c.written ? c.value : from;
  switch (c.property) {
    case AnimProperty::Position:
      return t->localPosition();
    case AnimProperty::Scale:
      return t->localScale();
    case AnimProperty::Rotation: {
      // Keep the angles written last (they may lie beyond 360) while the rotation is
      // still theirs; otherwise read it back near the track's range.
      if (c.written && Quat::Angle(Quat::Euler(c.value), t->localRotation()) < 0.01f) return c.value;
      // One rotation has many angle triples, so each angle is moved by whole turns towards the
      // middle of the track. For a track from 0 to 270 the middle is 135, and an angle read as -90
      // becomes 270, the track's end, rather than a point before its start.
      Vector3 e = Quat::EulerAngles(t->localRotation());
      Vector3 mid = (from + to) * 0.5f;
      return {Unwrap(e.x, mid.x), Unwrap(e.y, mid.y), Unwrap(e.z, mid.z)};
    }
    case AnimProperty::Active:
      return {t->gameObject()->activeSelf() ? 1.0f : 0.0f, 0, 0};
    case AnimProperty::Float:
      break;
  }
  return from;
}

void Animator::Write(Channel& c, const Vector3& value) {
  if (c.written && c.value == value) return;  // idle animators leave transforms alone
  c.value = value;
  c.written = true;
  if (c.property == AnimProperty::Float) {
    FloatTarget& f = floats_[plan_->channels[static_cast<size_t>(&c - channels_.data())].floatName];
    // Stored even when no setter is bound, so GetFloat can be polled instead.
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
      // A limb swinging about one axis (a walk cycle's) needs one sine, not three; the
      // quaternion is the one Euler gives.
      t->SetLocalRotation(value.y == 0 && value.z == 0 ? glm::angleAxis(glm::radians(value.x), Vector3(1, 0, 0))
                                                       : Quat::Euler(value));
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

// Needs a bound plan and a valid index. For a linear one-second "Close" from 0.6 to 0, met at
// 0.15, progress is (-0.45 * -0.6) / 0.36 = 0.75, so `time_` starts at 0.75 and 0.25 s remain.
void Animator::Enter(int index) {
  const Plan::State& state = plan_->states[index];
  const Plan::Track* tracks = plan_->tracks.data() + state.first;
  const size_t count = static_cast<size_t>(state.count);
  current_ = index;
  settled_ = false;
  // Where along its own run does the present pose sit? Averaged over the tracks that
  // move; a state entered from its own end pose has nothing left to do.
  std::vector<Vector3> current(count);
  float sum = 0;
  int counted = 0;
  for (size_t k = 0; k < count; ++k) {
    const Plan::Track& track = tracks[k];
    Channel& c = channels_[track.channel];
    current[k] = ReadCurrent(c, track.from, track.to);
    const Vector3 span = track.span;
    const float span2 = glm::dot(span, span);
    // A track whose ends coincide has no direction to measure along and would divide by zero. Its
    // distance from the pose is still caught by the offsets below.
    if (IsDiscrete(track.property) || c.missing || span2 < 1e-12f) continue;
    // Projects the pose onto the line from `from` to `to`; the clamp counts a pose beyond either
    // end as that end.
    sum += Mathf::Clamp01(glm::dot(current[k] - track.from, span) / span2);
    counted++;
  }
  const float progress = counted ? sum / counted : 0.0f;
  time_ = InverseEase(state.easing, progress);
  // Whatever the curve does not explain (a pose off the track's line, or a track the
  // previous state did not share) blends away over the rest of the run.
  const double phase = Phase();
  // Taken from Phase rather than from `progress`, because they can differ: a Loop entered at
  // progress 1 has phase 0, and the offset then carries the whole span.
  const float eased = Ease(state.easing, static_cast<float>(phase));
  offsets_.assign(count, Vector3(0));
  for (size_t k = 0; k < count; ++k) {
    const Plan::Track& track = tracks[k];
    if (IsDiscrete(track.property)) continue;
    offsets_[k] = current[k] - (track.from + track.span * eased);
  }
  blendElapsed_ = 0;
  // A Once state's blend ends together with its run. Entered at its end it gets 0, and the
  // following Apply settles it straight away.
  blendTime_ = state.wrap == AnimWrap::Once ? (1 - time_) * state.duration : state.duration;
}

// Folds the running time into 0 to 1: at 2.25 a Loop is at 0.25, and at 1.3 a PingPong is on its
// way back at 0.7.
double Animator::Phase() const {
  const Plan::State& state = plan_->states[current_];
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
  const Plan::State& state = plan_->states[current_];
  const Plan::Track* tracks = plan_->tracks.data() + state.first;
  const float eased = Ease(state.easing, static_cast<float>(Phase()));
  // Without a blend time the offsets are dropped at once, which also avoids dividing by zero.
  const float blend = blendTime_ > 0 ? Ease(AnimEasing::EaseInOut, static_cast<float>(blendElapsed_ / blendTime_)) : 1;
  const bool atEnd = state.wrap == AnimWrap::Once && time_ >= 1;
  // Moves first, switches last: a track may switch off the animator's own object.
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < state.count; ++k) {
      const Plan::Track& track = tracks[k];
      Channel& c = channels_[track.channel];
      if (c.missing || IsDiscrete(track.property) != (pass == 1)) continue;
      if (IsDiscrete(track.property)) {
        // Loop and PingPong never reach `atEnd`, so their switches stay at `from`.
        Write(c, atEnd ? track.to : track.from);
      } else {
        // Right after Enter `blend` is 0 and the sum gives back the pose that was read, so nothing
        // jumps. At 1 only the state's own curve is left.
        Write(c, track.from + track.span * eased + offsets_[k] * (1 - blend));
      }
    }
  }
  // Only a Once state can settle; the other wraps keep the animator in the pass.
  if (atEnd && blendElapsed_ >= blendTime_) settled_ = true;
}

void Animator::ResolveState() {
  int next = -1;
  // Newest first. A name that is false again, or that no state uses, is passed over for the one
  // before it.
  for (auto it = rises_.rbegin(); it != rises_.rend() && next < 0; ++it) {
    if (GetBool(*it)) next = controller_.StateForParameter(*it);
  }
  rises_.clear();
  stateDirty_ = false;
  if (next < 0) {
    // A state without a parameter is held until some parameter rises.
    const bool held = current_ >= 0 && (controller_.states[current_].parameter.empty() ||
                                        GetBool(controller_.states[current_].parameter));
    if (!held) {
      for (size_t i = 0; i < controller_.states.size() && next < 0; ++i) {
        if (!controller_.states[i].parameter.empty() && GetBool(controller_.states[i].parameter)) {
          next = static_cast<int>(i);
        }
      }
      // The default serves only when there is no current state. If the current state's parameter
      // turns false and no other is true, the current state simply stays.
      if (next < 0 && current_ < 0) next = controller_.StateIndex(controller_.defaultState);
    }
  }
  // A parameter that rises again for the current state does not restart it.
  if (next >= 0 && next != current_) Enter(next);
}

// Compares counts only, enough to keep indexes into the plan valid for the controller's states and
// tracks. Changed values are not noticed here; SetController rebinds for those.
bool Animator::BindingFitsController() const {
  if (!plan_ || plan_->states.size() != controller_.states.size()) return false;
  for (size_t s = 0; s < plan_->states.size(); ++s) {
    if (static_cast<size_t>(plan_->states[s].count) != controller_.states[s].tracks.size()) return false;
  }
  return true;
}

// Runs for each listed animator in each frame, so it compares an address and a size instead of the
// states themselves.
bool Animator::AtRest() const {
  return settled_ && !stateDirty_ && bound_ && controller_.states.data() == boundStates_ &&
         controller_.states.size() == boundStateCount_;
}

void Animator::Evaluate(float seconds) {
  // At rest, with nothing new since: the pose holds. (A crowd standing about costs a
  // glance at each animator.)
  if (AtRest()) return;
  // The order matters: the binding must fit before a state is chosen, and the state must be chosen
  // before time moves, so a parameter set this frame already plays in this step.
  if (bound_ && !BindingFitsController()) Rebind();
  if (!bound_) Bind();
  if (controller_.states.empty()) {
    rises_.clear();
    return;
  }
  // Nothing new since the state was last decided: it stands.
  if (stateDirty_) ResolveState();
  if (current_ < 0 || settled_) return;
  const Plan::State& state = plan_->states[current_];
  // A negative speed gives a step of 0 and holds the pose; it does not play backwards.
  const double step = std::max(0.0f, seconds * speed_);
  if (state.duration > 0) {
    // `time_` counts runs while `blendElapsed_` counts seconds: a 0.02 s step of a 0.5 s state
    // adds 0.04 here and 0.02 there. With no duration, a Once state jumps to its end.
    time_ += step / state.duration;
  } else if (state.wrap == AnimWrap::Once) {
    time_ = 1;
  }
  // Float frame times add up a hair short of the end.
  if (state.wrap == AnimWrap::Once && time_ >= 1 - 1e-6) time_ = 1;
  blendElapsed_ += step;
  // Landing exactly on `blendTime_` lets Apply see a finished blend and settle.
  if (blendElapsed_ >= blendTime_ - 1e-6) blendElapsed_ = blendTime_;
  Apply();
}

// The pass calls stage 0 eight animators ahead and stage 1 four ahead, because stage 1 reads the
// channels that stage 0 asked for.
void Animator::PrefetchStep(int stage) const {
  if (AtRest()) return;
  if (stage == 1) {
    // The lines a pose write touches: the target's local values, world matrix and
    // dirty mark lie together around its matrix (a few lines, not the whole object).
    for (const Channel& c : channels_) {
      if (!c.writesNear) continue;
      __builtin_prefetch(c.life);
      // Touches -80, -16 and 48; the line after the loop adds the far edge at 80, which the stride
      // of 64 would miss.
      for (int at = -80; at <= 80; at += 64) __builtin_prefetch(c.writesNear + at);
      __builtin_prefetch(c.writesNear + 80);
    }
    return;
  }
  const char* c = reinterpret_cast<const char*>(channels_.data());
  for (size_t at = 0; at < channels_.size() * sizeof(Channel); at += 64) __builtin_prefetch(c + at);
  __builtin_prefetch(offsets_.data());
}

void Animator::Step() {
  if (AtRest()) return;
  Evaluate(updateMode_ == AnimatorUpdateMode::Normal ? Time::deltaTime() : Time::unscaledDeltaTime());
}

}  // namespace zelv
