/*
 * Holds the lookups and easing curves that the animator plays by, and the field lists that let
 * controllers be read as data. The animator asks StateIndex and StateForParameter which state to
 * enter. Ease turns linear time into progress, and InverseEase turns a measured progress back into
 * time, so the two must stay exact inverses on 0 to 1.
 */
#include "engine/anim/AnimatorController.h"
#include "engine/core/Reflection.h"

#include <cmath>
#include <utility>

namespace zelv {

void AnimTrack::Reflect(TypeBuilder<AnimTrack>& t) {
  t.Field("path", &AnimTrack::path)
      .Field("property", &AnimTrack::property)
      .Field("floatName", &AnimTrack::floatName)
      .Field("from", &AnimTrack::from)
      .Field("to", &AnimTrack::to);
}

void AnimState::Reflect(TypeBuilder<AnimState>& t) {
  t.Field("name", &AnimState::name)
      .Field("parameter", &AnimState::parameter)
      .Field("duration", &AnimState::duration)
      .Field("easing", &AnimState::easing)
      .Field("wrap", &AnimState::wrap)
      .Field("tracks", &AnimState::tracks);
}

void AnimatorController::Reflect(TypeBuilder<AnimatorController>& t) {
  t.Field("name", &AnimatorController::name)
      .Field("states", &AnimatorController::states)
      .Field("defaultState", &AnimatorController::defaultState);
}

// The first match wins, so a later state with the same name can't be reached by name.
int AnimatorController::StateIndex(const std::string& stateName) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::StateForParameter(const std::string& parameter) const {
  // States without a parameter store an empty string and would otherwise match here.
  if (parameter.empty()) return -1;
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].parameter == parameter) return static_cast<int>(i);
  }
  return -1;
}

AnimatorController AnimatorController::TwoState(const std::string& onParameter, const std::string& offParameter,
                                                std::vector<AnimTrack> onTracks, float duration, AnimEasing easing) {
  AnimatorController c;
  c.name = onParameter + "/" + offParameter;
  AnimState on;
  on.name = on.parameter = onParameter;
  on.duration = duration;
  on.easing = easing;
  // Copied before `on` has tracks, so only the timing carries over.
  AnimState off = on;
  off.name = off.parameter = offParameter;
  // Each track is copied, leaving `onTracks` whole for the move below. A slide from 0 to 0.6
  // becomes one from 0.6 to 0.
  for (AnimTrack t : onTracks) {
    std::swap(t.from, t.to);
    off.tracks.push_back(std::move(t));
  }
  on.tracks = std::move(onTracks);
  c.states = {std::move(on), std::move(off)};
  c.defaultState = offParameter;
  return c;
}

float Ease(AnimEasing easing, float t) {
  t = Mathf::Clamp01(t);
  switch (easing) {
    case AnimEasing::Linear:
      return t;
    case AnimEasing::EaseIn:
      return t * t;
    case AnimEasing::EaseOut:
      return 1 - (1 - t) * (1 - t);
    case AnimEasing::EaseInOut:
      return t * t * (3 - 2 * t);
  }
  return t;
}

float InverseEase(AnimEasing easing, float v) {
  // Keeps the square roots and the arcsine below within their domain.
  v = Mathf::Clamp01(v);
  switch (easing) {
    case AnimEasing::Linear:
      return v;
    case AnimEasing::EaseIn:
      return std::sqrt(v);
    case AnimEasing::EaseOut:
      // For example 0.75 gives 1 - sqrt(0.25) = 0.5, and Ease takes 0.5 back to 0.75.
      return 1 - std::sqrt(1 - v);
    case AnimEasing::EaseInOut:
      // The root of 3t² - 2t³ = v that lies in [0, 1].
      return Mathf::Clamp01(0.5f - std::sin(std::asin(1 - 2 * v) / 3));
  }
  return v;
}

}  // namespace zelv
