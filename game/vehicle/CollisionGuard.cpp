#include "game/vehicle/CollisionGuard.h"

#include <algorithm>
#include <string>

#include "engine/loop/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Debug.h"
#include "game/ui/CollisionNotice.h"
#include "game/vehicle/Bogie.h"
#include "game/vehicle/Pricep.h"
#include "game/vehicle/Tram.h"

namespace zelv {

Tram* CollisionGuard::VehicleOf(const Collider& body) {
  GameObject* g = body.gameObject();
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

// Where a body stands once the bogies have made their next move at `speed`: the body
// is placed on its bogie, which may already have moved a step on, and the bogie runs
// a further step.
ColliderShape Ahead(const Collider& body, float speed, float dt) {
  ColliderShape s = body.worldShape();
  Transform* origin = body.transform();
  for (Transform* t = origin; t; t = t->parent()) {
    if (t->gameObject()->GetComponent<Tram>() || t->gameObject()->GetComponent<Pricep>()) {
      origin = t;
      break;
    }
  }
  if (const Bogie* bogie = CarriedBy(body)) s.center += bogie->transform()->position() - origin->position();
  if (speed > 0) s.center += origin->forward() * (speed * dt);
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

}  // namespace

bool CollisionGuard::Near(Tram& lead, Tram& other, float margin) {
  const std::vector<Collider*> theirs = Bodies(other);
  for (Collider* mine : Bodies(lead)) {
    ColliderShape s = mine->worldShape();
    s.halfExtents += Vector3(margin);
    s.radius += margin;
    for (Collider* c : theirs) {
      if (s.Overlaps(c->worldShape())) return true;
    }
  }
  return false;
}

const std::vector<Collider*>& CollisionGuard::OwnBodies(Tram& lead) {
  // Rebuilt when the consist changes (a coupling made or undone, a car removed).
  bool same = !consist_.empty() && consist_[0].get() == &lead;
  size_t n = 0;
  for (Tram* car = &lead; car && n < 64; car = car->tail.get(), ++n) {
    if (n >= consist_.size() || consist_[n].get() != car) same = false;
  }
  if (n != consist_.size()) same = false;
  for (const Ref<Collider>& c : bodies_) same = same && c;
  if (!same) {
    consist_.clear();
    for (Tram* car : lead.ConsistFromHere()) consist_.emplace_back(car);
    bodies_.clear();
    for (Collider* c : Bodies(lead)) bodies_.emplace_back(c);
  }
  ownBodies_.clear();
  for (const Ref<Collider>& c : bodies_) ownBodies_.push_back(c.get());
  return ownBodies_;
}

void CollisionGuard::Step(Tram& lead, bool player) {
  // A bot or a car nobody drives is held only when it would run into another car; the
  // player's car also when another would run into it.
  if (!player && lead.speed <= 0) {
    if (Tram* t = touching_.get(); t && !Near(lead, *t, kContactMargin)) touching_ = nullptr;
    return;
  }
  const float dt = Time::fixedDeltaTime();
  Tram* other = nullptr;
  bool mineMoves = false;
  const std::vector<Collider*>& mine = OwnBodies(lead);
  for (Collider* body : mine) {
    const ColliderShape now = body->worldShape();
    const ColliderShape next = Ahead(*body, lead.speed, dt);
    for (Collider* c : Physics::OverlapSphere(next.center, Reach(next) + 1.0f, Physics::AllLayers,
                                              QueryTriggerInteraction::Ignore)) {
      if (std::find(mine.begin(), mine.end(), c) != mine.end()) continue;
      if (!c->CompareTag("Tram") || c->isTrigger()) continue;
      // The options can switch off collisions between layers (the vehicles' bodies).
      if (Physics::AnyLayerCollisionIgnored() &&
          Physics::GetIgnoreLayerCollision(body->gameObject()->layer, c->gameObject()->layer)) {
        continue;
      }
      Tram* car = VehicleOf(*c);
      Tram* theirLead = LeadOf(car);
      if (!car || theirLead == &lead) continue;
      const ColliderShape theirs = c->worldShape();
      // This car runs into theirs: their body lies ahead of ours.
      if (lead.speed > 0 && next.Overlaps(theirs) &&
          glm::dot(theirs.center - now.center, body->transform()->forward()) > 0) {
        other = theirLead;
        mineMoves = true;
        break;
      }
      if (!player) continue;
      // Theirs runs into ours (a step moves a body well under the metre of slack searched).
      const ColliderShape theirsNext = Ahead(*c, theirLead->speed, dt);
      if (theirLead->speed > 0 && theirsNext.Overlaps(now) &&
          glm::dot(now.center - theirs.center, c->transform()->forward()) > 0) {
        other = theirLead;
        break;
      }
    }
    if (other) break;
  }
  if (!other) {
    // The contact lasts while the bodies stay close; a car pulling away ends it.
    if (Tram* t = touching_.get(); t && !Near(lead, *t, kContactMargin)) touching_ = nullptr;
    return;
  }
  const bool first = touching_.get() != other;
  touching_ = other;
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
