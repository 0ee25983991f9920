#pragma once
// What an animator plays, as plain data that templates and scene files carry: states,
// each entered when its bool parameter turns true, each moving a few properties of
// the animator's object or its descendants from one value to another over a duration.
//
//   door leaf:   "Open"  slides "Leaf" from (0,0,0) to (0.6,0,0) in 1 s,
//                "Close" slides it back;
//   pantograph:  "On" turns "Arm" from (0,0,0) to (-35,0,0) degrees, "Off" back;
//   walker:      "Walk" bobs "Body" up and down (PingPong), "Idle" settles it;
//   fade:        "Out" takes the float target "alpha" from 0 to 1, "In" from 1 to 0.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ReflectionFwd.h"

namespace zelv {

enum class AnimProperty {
  Position,  // local position, metres
  Rotation,  // local rotation as Euler angles, degrees (so swings beyond 180 work)
  Scale,     // local scale
  Active,    // the object's own active flag: x at or above 0.5 is on
  Float,     // a named float target the owner of the animator binds (image alpha)
};

ZELV_ENUM_NAMES(AnimProperty, {{"Position", AnimProperty::Position},
                               {"Rotation", AnimProperty::Rotation},
                               {"Scale", AnimProperty::Scale},
                               {"Active", AnimProperty::Active},
                               {"Float", AnimProperty::Float}})

enum class AnimEasing { Linear, EaseIn, EaseOut, EaseInOut };

ZELV_ENUM_NAMES(AnimEasing, {{"Linear", AnimEasing::Linear},
                             {"EaseIn", AnimEasing::EaseIn},
                             {"EaseOut", AnimEasing::EaseOut},
                             {"EaseInOut", AnimEasing::EaseInOut}})

enum class AnimWrap {
  Once,      // runs to the end and holds the pose there
  Loop,      // starts over at the end
  PingPong,  // runs back and forth
};

ZELV_ENUM_NAMES(AnimWrap, {{"Once", AnimWrap::Once}, {"Loop", AnimWrap::Loop}, {"PingPong", AnimWrap::PingPong}})

struct AnimTrack {
  // The object below the animator's object, by name or by names joined with "/";
  // empty for the animator's own object.
  std::string path;
  AnimProperty property = AnimProperty::Position;
  // The float target's name, for Float tracks.
  std::string floatName;
  // Start and end values; Active and Float use x. An Active track shows `from` until
  // its state has run to the end, then `to`.
  Vector3 from{0, 0, 0};
  Vector3 to{0, 0, 0};

  static void Reflect(TypeBuilder<AnimTrack>& t);
  bool operator==(const AnimTrack&) const = default;
};

struct AnimState {
  std::string name;
  // The bool parameter that enters this state when it turns true; empty for a state
  // entered only as the default or by Animator::Play.
  std::string parameter;
  float duration = 0.5f;  // seconds from `from` to `to`
  AnimEasing easing = AnimEasing::EaseInOut;
  AnimWrap wrap = AnimWrap::Once;
  std::vector<AnimTrack> tracks;

  static void Reflect(TypeBuilder<AnimState>& t);
  bool operator==(const AnimState&) const = default;
};

struct AnimatorController {
  // First, so that an animator at rest finds it beside its own flags.
  std::vector<AnimState> states;
  std::string name;
  // Entered when the animator starts and no state's parameter is true.
  std::string defaultState;

  static void Reflect(TypeBuilder<AnimatorController>& t);
  bool operator==(const AnimatorController&) const = default;

  // Index of a state by name, -1 when there is none.
  int StateIndex(const std::string& stateName) const;
  // The first state entered by a parameter, -1 when there is none.
  int StateForParameter(const std::string& parameter) const;

  // The usual pair: `onParameter` runs the tracks forwards, `offParameter` backwards;
  // both states are named after their parameters and the off state is the default.
  static AnimatorController TwoState(const std::string& onParameter, const std::string& offParameter,
                                     std::vector<AnimTrack> onTracks, float duration,
                                     AnimEasing easing = AnimEasing::EaseInOut);
};

// Eased progress for linear progress t in [0, 1], and its inverse.
float Ease(AnimEasing easing, float t);
float InverseEase(AnimEasing easing, float value);

}  // namespace zelv
