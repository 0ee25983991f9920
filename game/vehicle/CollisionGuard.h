#pragma once
// Keeps the car the player drives from running through another car. Each fixed step,
// before the car moves, its bodies (and those of its consist) are tried one step ahead
// at the commanded speed, and the bodies of the cars near it one step ahead at theirs:
// where a body would overlap the body of a car of another consist that lies ahead of
// it, both consists stand still at once (no overlap is ever made). A bot in the way is
// braked with its own ramp, so its rules (sensors, the two-second restart) carry on;
// the player drives on once the way is clear. Each new contact is logged once and
// shown on screen.
#include <vector>

#include "engine/core/Ref.h"

namespace zelv {

class Collider;
class Tram;

class CollisionGuard {
 public:
  // Called by the leading car of the player's consist while the player drives it.
  void Step(Tram& lead);
  // The car of another consist the player's car stands against, or none.
  Tram* touching() const { return touching_.get(); }

  // The car a body collider belongs to: a Tram on its object or up its parent chain,
  // or the motor car of a rear section.
  static Tram* VehicleOf(const Collider& body);
  // The leading car of a car's consist.
  static Tram* LeadOf(Tram* car);
  // The vehicle bodies (solid colliders tagged "Tram") of a car's consist.
  static std::vector<Collider*> Bodies(Tram& lead);

 private:
  // The bodies of the two consists lie within `margin` metres of each other.
  static bool Near(Tram& lead, Tram& other, float margin);
  // How far apart two cars must come for a contact to have ended.
  static constexpr float kContactMargin = 0.5f;
  Ref<Tram> touching_;
};

}  // namespace zelv
