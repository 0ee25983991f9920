#include "game/vehicle/CollisionGuard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/loop/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Debug.h"
#include "game/ui/CollisionNotice.h"
#include "game/vehicle/Bogie.h"
#include "game/vehicle/ObstacleGrid.h"
#include "game/vehicle/Pricep.h"
#include "game/vehicle/Tram.h"

namespace zelv {

Tram* CollisionGuard::VehicleOf(const Collider& body) { return VehicleOf(*body.transform()); }

Tram* CollisionGuard::VehicleOf(const Transform& part) {
  GameObject* g = part.gameObject();
  if (Tram* t = g->GetComponentInParent<Tram>(true)) return t;
  if (Pricep* section = g->GetComponentInParent<Pricep>(true)) return section->tram.get();
  return nullptr;
}

Tram* CollisionGuard::LeadOf(Tram* car) {
  for (int guard = 0; car && car->head && guard < 64; ++guard) car = car->head.get();
  return car;
}

std::vector<Collider*> CollisionGuard::Bodies(Tram& lead) {
  std::vector<Collider*> out;
  for (Tram* car : lead.ConsistFromHere()) {
    GameObject* top = car->prefab ? car->prefab.get() : car->gameObject();
    for (Collider* c : top->GetComponentsInChildren<Collider>(false)) {
      if (c->enabled() && !c->isTrigger() && c->CompareTag("Tram") && VehicleOf(*c) == car) out.push_back(c);
    }
  }
  return out;
}

namespace {

std::string NameOf(const Tram& car) { return car.prefab ? car.prefab->name : car.gameObject()->name; }

// The bogie a body is set on: the body's origin follows it one step behind.
const Bogie* CarriedBy(const Collider& body) {
  GameObject* g = body.gameObject();
  if (const Pricep* section = g->GetComponentInParent<Pricep>(true)) return section->bogie.get();
  if (const Tram* car = g->GetComponentInParent<Tram>(true)) return car->move._rearBogie.get();
  return nullptr;
}

// The transform a body is placed by: its car's or rear section's object.
Transform* OriginOf(const Collider& body) {
  for (Transform* t = body.transform(); t; t = t->parent()) {
    if (t->gameObject()->GetComponent<Tram>() || t->gameObject()->GetComponent<Pricep>()) return t;
  }
  return body.transform();
}

// Where a body stands once the bogies have made their next move at `speed`: the body
// is placed on its bogie, which may already have moved a step on, and the bogie runs
// a further step. A car's own body is set on its rear bogie facing the front one, as
// the car sets it, so that in a curve the prediction turns with the car: the ends of a
// long body swing out there, and a prediction that only slid the body on would let
// them sweep into a car standing beside the curve.
ColliderShape Ahead(const Collider& body, Transform* origin, const Bogie* bogie, float speed, float dt) {
  ColliderShape s = body.worldShape();
  const Tram* car = origin->gameObject()->GetComponent<Tram>();
  const Bogie* front = car ? car->move._frontBogie.get() : nullptr;
  const Bogie* rear = car ? car->move._rearBogie.get() : nullptr;
  if (front && rear && bogie == rear) {
    const float step = std::max(speed, 0.0f) * dt;
    const Vector3 r = rear->transform()->position() + rear->transform()->forward() * step;
    const Vector3 f = front->transform()->position() + front->transform()->forward() * step;
    if (glm::length(f - r) > 0.01f) {
      const Quaternion toLocal = glm::inverse(origin->rotation());
      const Vector3 localCentre = toLocal * (s.center - origin->position());
      const Quaternion localRotation = toLocal * s.rotation;
      // The small lead into the turn the car adds: as many degrees as the step has metres.
      const Quaternion turned = Quat::AngleAxis(step, Vec3::up) * Quat::LookRotation(f - r, Vec3::up);
      s.center = r + turned * localCentre;
      s.rotation = turned * localRotation;
      return s;
    }
  }
  if (bogie) s.center += bogie->transform()->position() - origin->position();
  if (speed > 0) s.center += origin->forward() * (speed * dt);
  return s;
}

ColliderShape Ahead(const Collider& body, float speed, float dt) {
  return Ahead(body, OriginOf(body), CarriedBy(body), speed, dt);
}

// The middle of a body's front face (its shape's local +Z end).
Vector3 FrontOf(const ColliderShape& s) {
  const float half = s.kind == ColliderShape::Kind::Box ? s.halfExtents.z : s.radius;
  return s.center + s.rotation * Vector3(0, 0, half);
}

// Of two bodies that come close, whether `a` is further on than `b`: its front further
// along their common direction of travel (the mean of their headings). Asked either way
// round, the answer is the opposite, so that of two cars meeting where tracks join
// exactly one waits for the other.
bool FurtherOn(const ColliderShape& a, const Vector3& aForward, const ColliderShape& b, const Vector3& bForward) {
  Vector3 common = aForward + bForward;
  // Cars facing each other have no common direction; each looks along its own.
  if (glm::length(common) < 0.1f) common = bForward;
  return glm::dot(FrontOf(a) - FrontOf(b), common) > 0;
}

// Two bodies turned against each other by less than this (its cosine, about 5 degrees)
// run on the same line.
constexpr float kSameLine = 0.996f;

ColliderShape Inflated(ColliderShape s, float margin) {
  s.halfExtents += Vector3(margin);
  s.radius += margin;
  return s;
}

float Reach(const ColliderShape& s) {
  switch (s.kind) {
    case ColliderShape::Kind::Box: return glm::length(s.halfExtents);
    case ColliderShape::Kind::Sphere: return s.radius;
    case ColliderShape::Kind::Capsule: return s.radius + s.halfSegment;
  }
  return s.radius;
}

// Stands a consist still at once: its speed and its bogies' (which may move later in
// this step); a bot is put into its own braking state, so that its rules (the two-second
// restart, the acceleration ramp) go on from the standstill.
void Halt(Tram& lead) {
  for (Tram* car : lead.ConsistFromHere()) {
    car->speed = 0;
    for (Bogie* b : {car->move._frontBogie.get(), car->move._rearBogie.get()}) {
      if (b) b->speed = 0;
    }
  }
  if (lead.AI && !lead.botControl.isStopped) lead.botControl.StopTram();
}

// Whether `other` is a bot braking for what its sensors see of `lead`'s consist.
bool YieldsTo(const Tram& other, const Tram& lead) {
  if (!other.AI || !other.botControl.useBrake) return false;
  GameObject* seen = other.botControl.whoISee.get();
  const Collider* body = seen ? seen->GetComponent<Collider>() : nullptr;
  return body && CollisionGuard::LeadOf(CollisionGuard::VehicleOf(*body)) == &lead;
}

}  // namespace

bool CollisionGuard::StillNear(Tram& lead, float margin) {
  for (Collider* mine : OwnBodies(lead)) {
    const ColliderShape s = Inflated(mine->worldShape(), margin);
    for (const Ref<Collider>& c : touchingBodies_) {
      if (c && s.Overlaps(c->worldShape())) return true;
    }
  }
  return false;
}

void CollisionGuard::Touch(Tram* other) {
  if (touching_.get() == other) return;
  touching_ = other;
  touchingBodies_.clear();
  if (other) {
    for (Collider* c : Bodies(*other)) touchingBodies_.emplace_back(c);
  }
}

const std::vector<Collider*>& CollisionGuard::OwnBodies(Tram& lead) {
  // Rebuilt when the consist changes (a coupling made or undone, a car removed). The
  // cars are compared by address: a car removed is gone from the links (and its bodies'
  // references read as absent), so an address met again is the same car.
  // The first cars are kept in the guard itself, so a car on its own reads no list; the
  // bodies' references are checked again only once some object was removed.
  bool same = consistSize_ > 0;
  size_t n = 0;
  for (Tram* car = &lead; car && n < 64; car = car->tail.get(), ++n) {
    const Tram* known = n < kInlineCars ? consistInline_[n] : n < consist_.size() ? consist_[n] : nullptr;
    if (n >= consistSize_ || known != car) same = false;
  }
  if (n != consistSize_) same = false;
  if (same && removalsSeen_ != Object::removals()) {
    for (const Ref<Collider>& c : bodies_) same = same && c;
    if (same) removalsSeen_ = Object::removals();
  }
  if (same) return ownBodies_;
  removalsSeen_ = Object::removals();
  consist_.clear();
  for (Tram* car : lead.ConsistFromHere()) consist_.push_back(car);
  consistSize_ = consist_.size();
  for (size_t i = 0; i < kInlineCars; ++i) consistInline_[i] = i < consist_.size() ? consist_[i] : nullptr;
  bodies_.clear();
  origins_.clear();
  bogies_.clear();
  for (Collider* c : Bodies(lead)) {
    bodies_.emplace_back(c);
    origins_.emplace_back(OriginOf(*c));
    bogies_.emplace_back(const_cast<Bogie*>(CarriedBy(*c)));
  }
  ownBodies_.clear();
  for (const Ref<Collider>& c : bodies_) ownBodies_.push_back(c.get());
  return ownBodies_;
}

void CollisionGuard::Step(Tram& lead, bool player) {
  // A bot or a car nobody drives is held only when it would run into another car; the
  // player's car also when another would run into it.
  if (!player && lead.speed <= 0) {
    if (touching_ && !StillNear(lead, kContactMargin)) Touch(nullptr);
    return;
  }
  const float dt = Time::fixedDeltaTime();
  Tram* other = nullptr;
  bool mineMoves = false;
  const std::vector<Collider*>& mine = OwnBodies(lead);
  for (size_t i = 0; i < mine.size(); ++i) {
    Collider* body = mine[i];
    const ColliderShape now = body->worldShape();
    // The bodies of other consists within reach of where this body goes next (which lies
    // within two steps' travel of where it is, set on bogies that may have moved on, and
    // turned a little): a car is only ever held by another's body. Without any, the
    // place it goes to need not be worked out.
    const float travel = 2 * std::fabs(lead.speed) * dt + 0.5f;
    const float reach = Reach(now) + kJunctionMargin + 1.0f + travel;
    near_.clear();
    ObstacleGrid::Get().Visit(now.center - Vector3(reach), now.center + Vector3(reach),
                              [this, &lead](const ObstacleGrid::Entry& e) {
                                if (e.car && !e.collider->isTrigger() && LeadOf(e.car) != &lead) near_.push_back(e.collider);
                              });
    if (i == 0) {
      const ObstacleGrid& grid = ObstacleGrid::Get();
      cellsSeen_ = std::min<size_t>(grid.lastCellCount(), 4);
      for (size_t k = 0; k < cellsSeen_; ++k) cells_[k] = grid.lastCells()[k];
    }
    if (near_.empty()) continue;
    Transform* origin = origins_[i].get();
    const ColliderShape next = origin ? Ahead(*body, origin, bogies_[i].get(), lead.speed, dt) : Ahead(*body, lead.speed, dt);
    for (Collider* c : near_) {
      if (c->isTrigger() || std::find(mine.begin(), mine.end(), c) != mine.end()) continue;
      if (!c->CompareTag("Tram")) continue;
      // The options can switch off collisions between layers (the vehicles' bodies).
      if (Physics::AnyLayerCollisionIgnored() &&
          Physics::GetIgnoreLayerCollision(body->gameObject()->layer, c->gameObject()->layer)) {
        continue;
      }
      Tram* car = VehicleOf(*c);
      Tram* theirLead = LeadOf(car);
      if (!car || theirLead == &lead) continue;
      const ColliderShape theirs = c->worldShape();
      // Bodies that overlap already (placed so, or not yet set on their bogies) are let
      // part: only a move that makes an overlap is held.
      if (now.Overlaps(theirs)) continue;
      // This car would run into theirs. Where tracks meet, the car further on has the way:
      // one whose front is behind theirs keeps a margin, so that it waits clear of the
      // other's track; the one further on only never makes an overlap.
      const Vector3 mineForward = body->transform()->forward(), theirForward = c->transform()->forward();
      // A bot that brakes for this car gives it the way, further on or not: held for it
      // as well, this car would wait for a car that waits for it, for good.
      const bool theyAreAhead = FurtherOn(theirs, theirForward, now, mineForward) && !YieldsTo(*theirLead, lead);
      const float margin = glm::dot(mineForward, theirForward) < kSameLine ? kJunctionMargin : kGiveWayMargin;
      if (lead.speed > 0 && (theyAreAhead ? Inflated(next, margin) : next).Overlaps(theirs)) {
        other = theirLead;
        mineMoves = true;
        break;
      }
      if (!player) continue;
      // Theirs runs into ours (a step moves a body well under the metre of slack searched).
      const ColliderShape theirsNext = Ahead(*c, theirLead->speed, dt);
      if (theirLead->speed > 0 && theirsNext.Overlaps(now) &&
          glm::dot(FrontOf(now) - FrontOf(theirs), c->transform()->forward()) > 0) {
        other = theirLead;
        break;
      }
    }
    if (other) break;
  }
  if (!other) {
    // The contact lasts while the bodies stay close; a car pulling away ends it.
    if (touching_ && !StillNear(lead, kContactMargin)) Touch(nullptr);
    return;
  }
  const bool first = touching_.get() != other;
  Touch(other);
  if (!player) {
    // Between two cars the player does not drive, the one running into the other waits.
    Halt(lead);
    return;
  }
  if (first) {
    // The moment of contact: both stand still.
    Halt(lead);
    Halt(*other);
    Debug::Log("Столкновение: " + NameOf(lead) + " и " + NameOf(*other));
    CollisionNotice::Show();
  } else {
    // Afterwards only the one pressing on is held, so the other can pull away.
    Halt(mineMoves ? lead : *other);
  }
}

}  // namespace zelv
