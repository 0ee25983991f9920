#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/ShortRayGrid.h"

namespace zelv {

// The parts of a collider that only the physics world touches.
struct ColliderAccess {
  static void ComputeShape(const Collider& c, ColliderShape& out) { c.ComputeShape(*c.transform(), out); }
  static PhysicsBody*& body(Collider& c) { return c.body_; }
  static PhysicsWorld*& world(Collider& c) { return c.physicsWorld_; }
  static uint64_t& seenStamp(Collider& c) { return c.seenStamp_; }
  static bool& hasBaseline(Collider& c) { return c.hasBaseline_; }
  static bool& moved(Collider& c) { return c.moved_; }
};

// One enabled collider as Bullet sees it (the body is Bullet's collision object, so
// a broadphase proxy leads straight to it), with its world shape cached from the last
// sync. It watches its transform and puts itself on the world's list of bodies to
// bring up to date, so a query after a few moves refreshes those few, not every body.
// Short rays find it through the grid, longer ones through Bullet's tree.
struct PhysicsBody final : btCollisionObject, TransformWatcher, ShortRayGridItem {
  // What the trigger pass and the ray walk read, together.
  bool trigger = false;
  bool moved = false;  // the collider's own flag, kept here too
  bool shapeDirty = false;
  uint32_t id = 0;  // order of joining; sorts contacts so events come in a repeatable order
  GameObject* gameObject = nullptr;
  Bounds aabb;
  ColliderShape shape;
  // The box Bullet's trees hold: the exact box, with room to move once the body moves.
  Vector3 treeMin{0}, treeMax{0};

  Collider* collider = nullptr;
  Transform* transform = nullptr;
  size_t index = 0;
  std::vector<PhysicsBody*>* staleList = nullptr;
  int staleIndex = -1;  // place in staleList, -1 when not on it
  // What the Bullet shape was built from; it is rebuilt only when these change.
  ColliderShape::Kind builtKind = ColliderShape::Kind::Box;
  Vector3 builtHalfExtents{-1};
  float builtRadius = -1;
  float builtHalfSegment = -1;
  int builtAxis = -1;
  std::unique_ptr<btCollisionShape> btShape;

  void MarkStale() {
    if (staleIndex >= 0 || !staleList) return;
    staleIndex = static_cast<int>(staleList->size());
    staleList->push_back(this);
  }
  void Unlist() {
    if (staleIndex < 0) return;
    std::vector<PhysicsBody*>& list = *staleList;
    list[static_cast<size_t>(staleIndex)] = list.back();
    list[static_cast<size_t>(staleIndex)]->staleIndex = staleIndex;
    list.pop_back();
    staleIndex = -1;
  }
  void OnWatchedTransformChanged() override { MarkStale(); }
};

namespace {

constexpr int kSolidGroup = 1;
constexpr int kTriggerGroup = 2;
// Room around a moving body's box in Bullet's trees, metres: a tram at full speed
// crosses it in a few steps.
constexpr float kMovingRoom = 0.5f;
// Bullet's shapes misbehave at zero size; flat boxes and points get this much.
constexpr float kMinExtent = 1e-4f;

btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }

PhysicsBody* BodyOf(const btBroadphaseProxy* proxy) {
  return static_cast<PhysicsBody*>(static_cast<btCollisionObject*>(proxy->m_clientObject));
}

bool InMask(int mask, int layer) {
  return layer >= 0 && layer <= 31 && ((static_cast<unsigned>(mask) >> layer) & 1u);
}

// Only pairs with a trigger among them enter Bullet's pair cache: without dynamics,
// an overlap of two solid colliders has no consequence.
struct TriggerPairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    return ((a->m_collisionFilterGroup | b->m_collisionFilterGroup) & kTriggerGroup) != 0;
  }
};

// Nearest (or every) hit of one ray, walking the broadphase tree leaves the ray's box meets.
struct RayQuery final : btDbvt::ICollide {
  using btDbvt::ICollide::Process;
  Vector3 origin{0}, dir{0};
  float reach = 0;
  int mask = 0;
  bool triggers = true;
  float best = 0;
  PhysicsBody* bestBody = nullptr;
  Vector3 bestNormal{0};
  std::vector<RaycastHit>* all = nullptr;

  void Process(const btDbvtNode* leaf) override {
    PhysicsBody* body = BodyOf(static_cast<const btBroadphaseProxy*>(leaf->data));
    Consider(body, body->trigger, body->shape);
  }
  // From the grid: spheres and capsules are tested on the entry's copy of the shape.
  void Consider(const ShortRayGrid::Entry& e) {
    PhysicsBody* body = static_cast<PhysicsBody*>(e.item);
    if (e.trigger && !triggers) return;
    const float limit = all ? reach : best;
    float t;
    Vector3 n;
    bool hit;
    switch (e.kind) {
      case ColliderShape::Kind::Sphere: hit = ColliderShape::RaycastSphere(origin, dir, limit, e.a, e.radius, t, n); break;
      case ColliderShape::Kind::Capsule:
        hit = ColliderShape::RaycastCapsule(origin, dir, limit, e.a, e.b, e.radius, t, n);
        break;
      default: hit = body->shape.Raycast(origin, dir, limit, t, n);
    }
    if (hit) Take(body, t, n);
  }

  void Consider(PhysicsBody* body, bool trigger, const ColliderShape& shape) {
    if (trigger && !triggers) return;
    float t;
    Vector3 n;
    if (shape.Raycast(origin, dir, all ? reach : best, t, n)) Take(body, t, n);
  }

  // The shape is tested first: most candidates are missed (a sensor starts inside its
  // own body), and only a hit visits the collider's object for its layer. Among ties
  // the collider that joined first wins, whichever way it was found.
  void Take(PhysicsBody* body, float t, const Vector3& n) {
    if (!all && bestBody && (t > best || (t == best && body->id >= bestBody->id))) return;
    if (!InMask(mask, body->gameObject->layer)) return;
    if (all) {
      RaycastHit h;
      h.collider = body->collider;
      h.distance = t;
      h.point = origin + dir * t;
      h.normal = n;
      all->push_back(std::move(h));
    } else {
      best = t;
      bestBody = body;
      bestNormal = n;
    }
  }
};

struct SphereQuery final : btBroadphaseAabbCallback {
  Vector3 center{0};
  float radius = 0;
  int mask = 0;
  bool triggers = true;
  std::vector<Collider*>* out = nullptr;

  bool process(const btBroadphaseProxy* proxy) override {
    PhysicsBody* body = BodyOf(proxy);
    if (body->trigger && !triggers) return true;
    if (!InMask(mask, body->gameObject->layer)) return true;
    Vector3 d = body->shape.ClosestPoint(center) - center;
    if (glm::dot(d, d) <= radius * radius) out->push_back(body->collider);
    return true;
  }
};

struct Contact {
  uint64_t key = 0;
  PhysicsBody* a = nullptr;  // the lower id
  PhysicsBody* b = nullptr;
  // Whether each side has heard OnTriggerEnter; only a side that did hears the exit.
  bool enteredA = false;
  bool enteredB = false;
};

struct Leaving {
  Ref<Collider> a, b;
  bool enteredA, enteredB;
};

uint64_t KeyOf(uint32_t lo, uint32_t hi) { return (static_cast<uint64_t>(lo) << 32) | hi; }

// Sends an enter or exit call to every enabled component of `self`'s object.
void Deliver(const Ref<Collider>& selfRef, const Ref<Collider>& otherRef, bool enter) {
  Collider* self = selfRef.get();
  if (!self || !otherRef.get()) return;
  GameObject* g = self->gameObject();
  // While a scene is being taken down nothing in it reacts any more.
  if (g->scene() && !g->scene()->isLoaded) return;
  for (size_t i = 0; i < g->components().size(); ++i) {
    Component* comp = g->components()[i].get();
    Collider* other = otherRef.get();
    if (!other) return;
    if (!comp->isActiveAndEnabled()) continue;
    try {
      if (enter) {
        comp->OnTriggerEnter(*other);
      } else {
        comp->OnTriggerExit(*other);
      }
    } catch (const std::exception& e) {
      World::Get().ReportException(e);
    }
    if (!selfRef.get()) return;  // the handler removed the object at once
  }
}

}  // namespace

struct PhysicsWorld::Impl {
  TriggerPairFilter filter;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};

  std::vector<std::unique_ptr<PhysicsBody>> bodies;
  // Bodies whose transform or shape changed, or that joined, since the last sync.
  std::vector<PhysicsBody*> stale;
  uint32_t nextId = 1;

  std::vector<Contact> contacts;  // sorted by key
  std::vector<Contact> found;
  std::vector<Leaving> leaving;
  std::vector<uint64_t> entering;
  btAlignedObjectArray<const btDbvtNode*> rayStack;
  ShortRayGrid grid;

  Impl() { broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter); }

  Contact* FindContact(uint64_t key) {
    auto it = std::lower_bound(contacts.begin(), contacts.end(), key,
                               [](const Contact& c, uint64_t k) { return c.key < k; });
    return it != contacts.end() && it->key == key ? &*it : nullptr;
  }

  void BuildShape(PhysicsBody& b) {
    const ColliderShape& s = b.shape;
    std::unique_ptr<btCollisionShape> shape;
    switch (s.kind) {
      case ColliderShape::Kind::Box: {
        Vector3 h = glm::max(s.halfExtents, Vector3(kMinExtent));
        auto box = std::make_unique<btBoxShape>(ToBt(h));
        // Exact corners: overlaps and rays are tested on the shape itself, not through
        // Bullet's rounded margins.
        box->setMargin(0);
        shape = std::move(box);
        break;
      }
      case ColliderShape::Kind::Sphere:
        shape = std::make_unique<btSphereShape>(std::max(s.radius, kMinExtent));
        break;
      case ColliderShape::Kind::Capsule: {
        float r = std::max(s.radius, kMinExtent);
        float h = 2 * s.halfSegment;
        if (s.axis == 0) {
          shape = std::make_unique<btCapsuleShapeX>(r, h);
        } else if (s.axis == 2) {
          shape = std::make_unique<btCapsuleShapeZ>(r, h);
        } else {
          shape = std::make_unique<btCapsuleShape>(r, h);
        }
        break;
      }
    }
    b.setCollisionShape(shape.get());
    b.btShape = std::move(shape);
    b.builtKind = s.kind;
    b.builtHalfExtents = s.halfExtents;
    b.builtRadius = s.radius;
    b.builtHalfSegment = s.halfSegment;
    b.builtAxis = s.axis;
  }

  bool ShapeMatches(const PhysicsBody& b) const {
    const ColliderShape& s = b.shape;
    if (s.kind != b.builtKind) return false;
    switch (s.kind) {
      case ColliderShape::Kind::Box: return s.halfExtents == b.builtHalfExtents;
      case ColliderShape::Kind::Sphere: return s.radius == b.builtRadius;
      case ColliderShape::Kind::Capsule:
        return s.radius == b.builtRadius && s.halfSegment == b.builtHalfSegment && s.axis == b.builtAxis;
    }
    return false;
  }

  // Bullet's trees hold a box around each body. A body that moves gets a box with room
  // to spare, kept until the body leaves it, so a car driving along changes the trees
  // (and looks for new pairs) every few steps instead of every step; queries and
  // contacts still test the exact shapes.
  void PlaceObject(PhysicsBody& b, bool moving) {
    b.setWorldTransform(btTransform(ToBt(b.shape.rotation), ToBt(b.shape.center)));
    b.aabb = b.shape.Aabb();
    btBroadphaseProxy* proxy = b.getBroadphaseHandle();
    if (!proxy) return;
    const Vector3 lo = b.aabb.min(), hi = b.aabb.max();
    const bool inside = glm::all(glm::greaterThanEqual(lo, b.treeMin)) && glm::all(glm::lessThanEqual(hi, b.treeMax));
    if (!inside || !moving) {
      const float room = moving ? kMovingRoom : 0.0f;
      b.treeMin = lo - Vector3(room);
      b.treeMax = hi + Vector3(room);
    }
    // Also when unchanged: it keeps a moving body among Bullet's moving ones, which costs
    // nothing while the box stays.
    broadphase.setAabb(proxy, ToBt(b.treeMin), ToBt(b.treeMax), &dispatcher);
    grid.Place(b, b.aabb, b.shape, b.trigger);
  }

  void UpdatePose(PhysicsBody& b) {
    ColliderAccess::ComputeShape(*b.collider, b.shape);
    if (!ShapeMatches(b)) BuildShape(b);
    PlaceObject(b, true);
  }

  void AddToBullet(PhysicsBody& b) {
    int flags = b.getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.setCollisionFlags(flags);
    world.addCollisionObject(&b, b.trigger ? kTriggerGroup : kSolidGroup, -1);
    PlaceObject(b, false);
  }

};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  Physics::ForgetPhysicsWorld(this);
  for (auto& b : impl_->bodies) {
    impl_->world.removeCollisionObject(b.get());
    ColliderAccess::body(*b->collider) = nullptr;
    ColliderAccess::world(*b->collider) = nullptr;
  }
  impl_->bodies.clear();
}

size_t PhysicsWorld::colliderCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::contactCount() const { return impl_->contacts.size(); }

void PhysicsWorld::Add(Collider& c) {
  if (ColliderAccess::body(c)) return;
  Impl& im = *impl_;
  auto owned = std::make_unique<PhysicsBody>();
  PhysicsBody& b = *owned;
  b.collider = &c;
  b.transform = c.transform();
  b.gameObject = c.gameObject();
  b.id = im.nextId++;
  b.trigger = c.isTrigger();
  ColliderAccess::ComputeShape(c, b.shape);
  im.BuildShape(b);
  im.AddToBullet(b);

  // A collider that was moved while it was switched off has moved.
  uint64_t stamp = b.transform->changeStamp();
  if (ColliderAccess::hasBaseline(c) && stamp != ColliderAccess::seenStamp(c)) ColliderAccess::moved(c) = true;
  b.moved = ColliderAccess::moved(c);
  ColliderAccess::seenStamp(c) = stamp;

  b.index = im.bodies.size();
  im.bodies.push_back(std::move(owned));
  ColliderAccess::body(c) = &b;
  ColliderAccess::world(c) = this;
  b.transform->AddWatcher(&b);
  b.staleList = &im.stale;
  // The next sync takes the resting place of the new collider as its baseline.
  b.MarkStale();
}

void PhysicsWorld::Remove(Collider& c, bool notify) {
  PhysicsBody* b = ColliderAccess::body(c);
  if (!b) return;
  Impl& im = *impl_;
  std::vector<Leaving> exits;
  for (size_t i = 0; i < im.contacts.size();) {
    Contact& ct = im.contacts[i];
    if (ct.a == b || ct.b == b) {
      if (notify && (ct.enteredA || ct.enteredB)) {
        exits.push_back({ct.a->collider, ct.b->collider, ct.enteredA, ct.enteredB});
      }
      im.contacts.erase(im.contacts.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  im.world.removeCollisionObject(b);
  im.grid.Remove(*b);
  b->Unlist();
  size_t idx = b->index;
  std::unique_ptr<PhysicsBody> dying = std::move(im.bodies[idx]);
  if (idx + 1 != im.bodies.size()) {
    im.bodies[idx] = std::move(im.bodies.back());
    im.bodies[idx]->index = idx;
  }
  im.bodies.pop_back();
  ColliderAccess::body(c) = nullptr;
  ColliderAccess::world(c) = nullptr;
  dying.reset();

  for (const Leaving& e : exits) {
    if (e.enteredA) Deliver(e.a, e.b, false);
    if (e.enteredB) Deliver(e.b, e.a, false);
  }
}

void PhysicsWorld::MarkShapeDirty(Collider& c) {
  if (PhysicsBody* b = ColliderAccess::body(c)) {
    b->shapeDirty = true;
    b->MarkStale();
  }
}

void PhysicsWorld::TriggerFlagChanged(Collider& c) {
  PhysicsBody* b = ColliderAccess::body(c);
  if (!b) return;
  // The pair filter looks at the flag when pairs are made, so the object joins anew.
  impl_->world.removeCollisionObject(b);
  b->trigger = c.isTrigger();
  impl_->AddToBullet(*b);
}

void PhysicsWorld::SyncTransforms() {
  Impl& im = *impl_;
  // Bodies are taken off the list one by one: nothing here moves a transform, but
  // the list stays consistent whatever a pose update does.
  while (!im.stale.empty()) {
    PhysicsBody& b = *im.stale.back();
    im.stale.pop_back();
    b.staleIndex = -1;
    Collider& c = *b.collider;
    b.transform->WatchAgain();
    uint64_t stamp = b.transform->changeStamp();
    uint64_t& seen = ColliderAccess::seenStamp(c);
    if (stamp != seen) {
      if (ColliderAccess::hasBaseline(c)) ColliderAccess::moved(c) = b.moved = true;
      seen = stamp;
      im.UpdatePose(b);
    } else if (b.shapeDirty) {
      im.UpdatePose(b);
    }
    b.shapeDirty = false;
    ColliderAccess::hasBaseline(c) = true;
  }
}

namespace {

// Feeds the query every collider whose box the ray's box meets: for a short ray the
// grid's few cells, else the broadphase tree leaves along the ray. The grid may name a
// collider twice (it spans two of the ray's cells); the nearest hit does not mind and
// RaycastAll drops the second.
void WalkRay(btDbvtBroadphase& broadphase, const ShortRayGrid& grid, btAlignedObjectArray<const btDbvtNode*>& stack,
             RayQuery& q, const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
             bool hitTriggers) {
  q.origin = origin;
  q.dir = direction;
  q.reach = maxDistance;
  q.mask = layerMask;
  q.triggers = hitTriggers;
  const Vector3 end = origin + direction * maxDistance;
  Vector3 lo = glm::min(origin, end), hi = glm::max(origin, end);
  if (ShortRayGrid::Covers(lo, hi)) {
    // Rounding of the end point must not lose a shape the ray just reaches.
    const float pad =
        1e-4f + 1e-6f * (std::abs(origin.x) + std::abs(origin.y) + std::abs(origin.z) + maxDistance);
    lo -= Vector3(pad);
    hi += Vector3(pad);
    grid.Visit(lo, hi, [&q](const ShortRayGrid::Entry& e) { q.Consider(e); });
    return;
  }
  btVector3 from = ToBt(origin), to = ToBt(origin + direction * maxDistance);
  btVector3 inv;
  unsigned signs[3];
  for (int i = 0; i < 3; ++i) {
    inv[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
    signs[i] = inv[i] < 0;
  }
  const btVector3 zero(0, 0, 0);
  for (const btDbvt& set : broadphase.m_sets) {
    if (set.m_root) set.rayTestInternal(set.m_root, from, to, inv, signs, maxDistance, zero, zero, stack, q);
  }
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           bool hitTriggers, RaycastHit* hit) {
  SyncTransforms();
  Impl& im = *impl_;
  RayQuery q;
  q.best = maxDistance;
  WalkRay(im.broadphase, im.grid, im.rayStack, q, origin, direction, maxDistance, layerMask, hitTriggers);
  if (!q.bestBody) {
    if (hit) *hit = RaycastHit{};
    return false;
  }
  if (hit) {
    hit->collider = q.bestBody->collider;
    hit->distance = q.best;
    hit->point = origin + direction * q.best;
    hit->normal = q.bestNormal;
  }
  return true;
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                              bool hitTriggers, std::vector<RaycastHit>& out) {
  SyncTransforms();
  Impl& im = *impl_;
  RayQuery q;
  q.all = &out;
  WalkRay(im.broadphase, im.grid, im.rayStack, q, origin, direction, maxDistance, layerMask, hitTriggers);
  auto id = [](const RaycastHit& h) { return ColliderAccess::body(*h.collider.get())->id; };
  std::sort(out.begin(), out.end(), [&id](const RaycastHit& x, const RaycastHit& y) {
    return x.distance < y.distance || (x.distance == y.distance && id(x) < id(y));
  });
  out.erase(std::unique(out.begin(), out.end(),
                        [](const RaycastHit& x, const RaycastHit& y) { return x.collider == y.collider; }),
            out.end());
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask, bool hitTriggers,
                                 std::vector<Collider*>& out) {
  SyncTransforms();
  SphereQuery q;
  q.center = center;
  q.radius = radius;
  q.mask = layerMask;
  q.triggers = hitTriggers;
  q.out = &out;
  impl_->broadphase.aabbTest(ToBt(center - Vector3(radius)), ToBt(center + Vector3(radius)), q);
}

void PhysicsWorld::OnPhysicsStep() {
  SyncTransforms();
  Impl& im = *impl_;
  im.world.computeOverlappingPairs();

  im.found.clear();
  btBroadphasePairArray& pairs = im.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  const bool layersMatter = Physics::AnyLayerCollisionIgnored();
  for (int i = 0; i < pairs.size(); ++i) {
    // The pair filter lets in only pairs with a trigger among them.
    PhysicsBody* a = BodyOf(pairs[i].m_pProxy0);
    PhysicsBody* b = BodyOf(pairs[i].m_pProxy1);
    // Two colliders that have never moved make no contact.
    if (!a->moved && !b->moved) continue;
    if (a->gameObject == b->gameObject) continue;
    if (!a->aabb.Intersects(b->aabb)) continue;
    if (layersMatter && Physics::GetIgnoreLayerCollision(a->gameObject->layer, b->gameObject->layer)) continue;
    if (!a->shape.Overlaps(b->shape)) continue;
    if (a->id > b->id) std::swap(a, b);
    im.found.push_back(Contact{KeyOf(a->id, b->id), a, b, false, false});
  }
  std::sort(im.found.begin(), im.found.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });

  // Compare with the contacts of the last step.
  im.leaving.clear();
  im.entering.clear();
  size_t i = 0, j = 0;
  while (i < im.contacts.size() || j < im.found.size()) {
    if (j == im.found.size() || (i < im.contacts.size() && im.contacts[i].key < im.found[j].key)) {
      const Contact& old = im.contacts[i++];
      if (old.enteredA || old.enteredB) {
        im.leaving.push_back({old.a->collider, old.b->collider, old.enteredA, old.enteredB});
      }
    } else if (i == im.contacts.size() || im.found[j].key < im.contacts[i].key) {
      im.entering.push_back(im.found[j++].key);
    } else {
      im.found[j].enteredA = im.contacts[i].enteredA;
      im.found[j].enteredB = im.contacts[i].enteredB;
      ++i;
      ++j;
    }
  }
  im.contacts.swap(im.found);

  // Handlers may switch colliders off (which ends their contacts at once) or start
  // new work, so each call works from copies and looks contacts up again.
  std::vector<Leaving> leaving;
  leaving.swap(im.leaving);
  std::vector<uint64_t> entering;
  entering.swap(im.entering);
  for (const Leaving& e : leaving) {
    if (e.enteredA) Deliver(e.a, e.b, false);
    if (e.enteredB) Deliver(e.b, e.a, false);
  }
  for (uint64_t key : entering) {
    Contact* ct = im.FindContact(key);
    if (!ct || ct->enteredA) continue;
    ct->enteredA = true;
    Ref<Collider> a = ct->a->collider, b = ct->b->collider;
    Deliver(a, b, true);
    ct = im.FindContact(key);
    if (!ct || ct->enteredB) continue;
    ct->enteredB = true;
    Deliver(b, a, true);
  }
  leaving.clear();
  entering.clear();
  if (im.leaving.empty()) im.leaving.swap(leaving);
  if (im.entering.empty()) im.entering.swap(entering);
}

}  // namespace zelv
