#pragma once
// Keeps cars from running through each other. Each fixed step, before a consist moves,
// the leading car tries its consist's bodies one step ahead at the commanded speed:
// where a body would overlap the body of a car of another consist that lies ahead of
// it, the consist stands still at once (no overlap is ever made), and a bot is put into
// its own braking state, so its rules (sensors, the two-second restart) carry on. That
// is a bot's last line of defence where its sensors do not stop it (two cars meeting
// at a junction, where the rule for mutual sight lets one of them drive on).
//
// For the consist the player drives, the cars near it are also tried one step ahead at
// their speeds, and at the moment of contact both consists stand still; the player
// drives on once the way is clear. Each new contact is logged once and shown on screen.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"

namespace zelv {

class Bogie;
class Collider;
class Tram;
class Transform;

class CollisionGuard {
 public:
  // Called by the leading car of every consist each fixed step, before it moves;
  // `player`: the player drives this consist.
  void Step(Tram& lead, bool player);
  // The car of another consist the player's car stands against, or none.
  Tram* touching() const { return touching_.get(); }

  // Hands note(address, bytes) the lists and bodies a step reads, for fetching ahead of
  // the next one; the bodies are not read through (they may have gone since).
  template <class F>
  void NoteStepMemory(F&& note) const {
    note(bodies_.data(), bodies_.size() * sizeof(bodies_[0]));
    note(ownBodies_.data(), ownBodies_.size() * sizeof(ownBodies_[0]));
    for (size_t i = 0; i < ownBodies_.size() && i < 2; ++i) note(ownBodies_[i], 256);
    for (size_t i = 0; i < cellsSeen_; ++i) note(cells_[i], 64);
  }

  // The car a body collider belongs to: a Tram on its object or up its parent chain,
  // or the motor car of a rear section.
  static Tram* VehicleOf(const Collider& body);
  // The car an object of a vehicle (a door point, a zone) belongs to, the same way.
  static Tram* VehicleOf(const Transform& part);
  // The leading car of a car's consist.
  static Tram* LeadOf(Tram* car);
  // The vehicle bodies (solid colliders tagged "Tram") of a car's consist.
  static std::vector<Collider*> Bodies(Tram& lead);

 private:
  // The bodies of this consist and of the car touched lie within `margin` metres.
  bool StillNear(Tram& lead, float margin);
  // Remembers the car touched (none: the contact ended) and its bodies.
  void Touch(Tram* other);
  // The gap a car keeps from the body of one further on than it on the same line.
  static constexpr float kGiveWayMargin = 0.3f;
  // And from one turned against it (where tracks meet, or in a curve): clear of the
  // path the other's ends swing through as it turns onto the common track.
  static constexpr float kJunctionMargin = 1.0f;
  // How far apart two cars must come for a contact to have ended: beyond either gap.
  static constexpr float kContactMargin = kJunctionMargin + 0.2f;
  // The bodies of the leading car's consist, kept while the consist stays the same.
  const std::vector<Collider*>& OwnBodies(Tram& lead);
  Ref<Tram> touching_;
  std::vector<const Tram*> consist_;
  static constexpr size_t kInlineCars = 4;
  const Tram* consistInline_[kInlineCars] = {};
  size_t consistSize_ = 0;
  uint64_t removalsSeen_ = 0;  // Object::removals() when the bodies were last found present
  std::vector<Ref<Collider>> bodies_;
  std::vector<Ref<Transform>> origins_;  // each body's car or section object
  std::vector<Ref<Bogie>> bogies_;       // and the bogie it is placed on
  std::vector<Collider*> ownBodies_;
  std::vector<Ref<Collider>> touchingBodies_;
  std::vector<Collider*> near_;  // what one body's query found, kept for its room
  const void* cells_[4] = {};     // the grid cells the first body's query read
  size_t cellsSeen_ = 0;
};

}  // namespace zelv
