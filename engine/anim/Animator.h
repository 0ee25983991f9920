#pragma once
// An animator: named bool parameters that drive simple states of its object
// (a door leaf sliding or swinging, a pantograph rising, a fade overlay).
//
// Each frame step the animator picks its state from the parameters: a parameter that
// turned true since the last step enters its state (the latest such one wins); if
// none did and the current state's parameter is now false, the first state whose
// parameter is true takes over. A new state starts from the pose the objects are in,
// at the point of its own run that pose matches, so a door told to close while still
// opening turns back from where it is rather than jumping. Time is game time (a
// paused game holds the pose) unless updateMode says otherwise.
//
// Animators are stepped once a frame after every component's Update (AnimationPass).
// An animator whose state has run to its end and holds its pose leaves the pass, and
// costs nothing per frame, until something it shows changes: a parameter, its controller,
// speed or update mode (all behind setters for that reason; setting the same value wakes
// nothing), Play or Rebind, or it is enabled again.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace zelv {

class Transform;
class AnimationPass;

enum class AnimatorUpdateMode { Normal, UnscaledTime };

ZELV_ENUM_NAMES(AnimatorUpdateMode,
                {{"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}})

class Animator : public Component {
  struct Plan;
  // What a frame at rest reads, together at the front (with `controller_.states`, the
  // first of the controller's fields): a crowd's step fetches the first lines only.
  bool settled_ = false;
  // A parameter changed, or Play or Rebind was called, since the state was last decided.
  bool stateDirty_ = true;
  bool bound_ = false;
  // The controller's tracks flattened for playing, shared by every animator bound to an
  // equal controller (a crowd of walkers reads one copy that stays in cache).
  std::shared_ptr<const Plan> plan_;
  // The list of states the binding was made for.
  const AnimState* boundStates_ = nullptr;
  size_t boundStateCount_ = 0;
  AnimatorController controller_;
  float speed_ = 1;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;

 public:
  ZELV_COMPONENT(Animator)
  static void Reflect(TypeBuilder<Animator>& t);
  const AnimatorController& controller() const { return controller_; }
  float speed() const { return speed_; }
  void SetSpeed(float speed);
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode mode);

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  // Every parameter set so far, in the order of first use.
  const std::vector<std::pair<std::string, bool>>& parameters() const { return parameters_; }

  // Replaces the controller; the new states start from the pose the objects are in.
  // An equal controller changes nothing (the state plays on).
  void SetController(AnimatorController c);
  // Finds the tracks' objects again (after the hierarchy below or the paths changed).
  void Rebind();

  // Connects a Float track's target to whatever it drives; `get`, when given, tells
  // a new state where the value stands so it can start from there.
  void BindFloat(const std::string& name, std::function<void(float)> set, std::function<float()> get = {});
  // The value Float tracks last gave the target (bound or not); 0 before any.
  float GetFloat(const std::string& name) const;

  // Enters a state at once, whatever the parameters say.
  void Play(const std::string& stateName);
  // The current state's name; empty before the first state.
  const std::string& currentStateName() const;
  bool IsInState(const std::string& stateName) const { return currentStateName() == stateName; }
  // The current state has not reached its pose yet (a looping state: is still
  // blending in from the pose it started from).
  bool IsInTransition() const;
  // Progress through the current state's run, 0 to 1 (looping states count on).
  float normalizedTime() const { return static_cast<float>(time_); }

  // Advances by `seconds`; Update does this with the frame's time.
  void Evaluate(float seconds);

  // This frame's step, as the animation pass gives it: Evaluate with the frame's time.
  void Step();
  void OnEnable() override;
  void OnDisable() override;
  ~Animator() override;
  // At rest: nothing; playing: its tracks' channels, then the objects they move.
  void PrefetchStep(int stage) const override;
  // Settled in its state's end pose, with nothing new since.
  bool AtRest() const;

 private:
  friend class AnimationPass;
  // Joins the animation pass (when enabled and not already in it).
  void Wake();
  AnimationPass* pass_ = nullptr;  // the pass listing it, while it plays
  size_t passSlot_ = 0;
  bool stepping_ = false;  // enabled and active
  // What a frame reads and writes of one animated property; the names it was bound
  // by are in channelNames_.
  struct Channel {
    Ref<Transform> target;
    // Where a pose write lands (the target's world matrix, beside its local values and
    // its dirty mark) and the target's life record, taken while binding, so a step a few
    // animators ahead can ask for them without reading through the reference.
    const char* writesNear = nullptr;
    const void* life = nullptr;
    Vector3 value{0, 0, 0};  // last value written
    AnimProperty property = AnimProperty::Position;
    bool missing = false;
    bool written = false;
  };
  struct FloatTarget {
    std::function<void(float)> set;
    std::function<float()> get;
    float value = 0;
  };

  void Bind();
  bool BindingFitsController() const;
  void ResolveState();
  void Enter(int stateIndex);
  void Apply();
  static std::shared_ptr<const Plan> PlanFor(const std::vector<AnimState>& states);
  Vector3 ReadCurrent(Channel& c, const Vector3& from, const Vector3& to);
  void Write(Channel& c, const Vector3& value);
  double Phase() const;
  bool* FindParameter(const std::string& name);

  // A handful per animator: a plain list beats a tree.
  std::vector<std::pair<std::string, bool>> parameters_;
  std::vector<std::string> rises_;  // parameters that turned true since the last step
  std::map<std::string, FloatTarget> floats_;
  std::vector<Channel> channels_;
  int current_ = -1;
  double time_ = 0;  // normalized, unwrapped
  std::vector<Vector3> offsets_;  // per track: start pose minus the state's own curve
  double blendTime_ = 0, blendElapsed_ = 0;
};

}  // namespace zelv
