#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayMemo.h"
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

// One enabled collider as the physics world sees it: a leaf of one of the two box
// trees (solid colliders, trigger zones) and its world shape cached from the last
// sync. It watches its transform and puts itself on the world's list of bodies to
// bring up to date, so a query after a few moves refreshes those few, not every body.
// Short rays find it through the grid, longer ones and sphere overlaps through the trees.
struct PhysicsBody final : TransformWatcher, ShortRayGridItem {
  // What the trigger pass and the ray walk read, together in one cache line.
  alignas(64) bool trigger = false;
  bool moved = false;  // the collider's own flag, kept here too
  bool shapeDirty = false;
  uint32_t id = 0;  // order of joining; sorts contacts so events come in a repeatable order
  // The box its tree holds: the exact box, with room to move once the body moves.
  Vector3 treeMin{0}, treeMax{0};
  Bounds aabb;
  GameObject* gameObject = nullptr;
  ColliderShape shape;
  btDbvtNode* leaf = nullptr;
  // Where the box's centre stood, and the step, when the tree's box was last made.
  Vector3 treeFrom{0};
  uint64_t treeStep = 0;

  Collider* collider = nullptr;
  Transform* transform = nullptr;
  size_t index = 0;
  std::vector<PhysicsBody*>* staleList = nullptr;
  int staleIndex = -1;  // place in staleList, -1 when not on it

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
  void OnWatchedTransformChanged() override {
    // The sync that follows (often the mover's own query, a few calls later) reads the
    // collider, which lies elsewhere on the heap: ask for it now.
    const char* c = reinterpret_cast<const char*>(collider);
    for (int line = 0; line < 4; ++line) __builtin_prefetch(c + 64 * line);
    MarkStale();
  }
};
static_assert(8 + 2 * sizeof(Vector3) + sizeof(Bounds) + sizeof(GameObject*) <= 64);

namespace {

// The trees: solid colliders, trigger zones. Contacts need a trigger zone, so a solid
// collider looks for new pairs among the zones alone, and a query that passes through
// zones skips their tree.
constexpr int kSolids = 0;
constexpr int kTriggers = 1;
// Room around a moving body's box in the trees, metres: a tram at full speed
// crosses it in a few steps.
constexpr float kMovingRoom = 0.5f;
// A moving body's box also reaches as far ahead as it went in this many steps of late
// (at most kMaxLead metres): a car at speed leaves a box with room all round every
// few steps, and each new box costs a search of the trees for new pairs.
constexpr float kLeadSteps = 24.0f;
constexpr float kMaxLead = 6.0f;
// Rays whose box spans at most this much across (metres, in x and z) look into the
// grid, longer ones walk the trees: a bot's 5 m sensor meets a few dozen of the
// grid's cells, all close together in memory, where the tree's walk down from its
// root among thousands of moving boxes waits on a scattered node at each level
// (bench_physics: a 5 m ray costs a third of the tree's walk, the bot pattern a
// half). Beyond a few cells of the finest layer each way the tree is the cheaper.
constexpr float kGridRay = 8.0f;

// A current contact holds while its shapes stay within this much of each other
// (metres): two colliders that only touch, such as a door zone against the side of its
// own car, would otherwise begin and end a contact every step as rounding goes.
constexpr float kContactSlack = 1e-3f;

ColliderShape Grown(ColliderShape s, float by) {
  s.halfExtents += Vector3(by);
  s.radius += by;
  return s;
}

// How many pairs ahead the trigger pass asks for the memory of the two bodies (the
// line the pass reads and the shape after it).
constexpr size_t kPairsAhead = 6;

void Prefetch(const void* p, size_t bytes) {
  const char* c = static_cast<const char*>(p);
  for (size_t i = 0; i < bytes; i += 64) __builtin_prefetch(c + i);
}

btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }

PhysicsBody* BodyOf(const btDbvtNode* leaf) { return static_cast<PhysicsBody*>(leaf->data); }

btDbvtVolume TreeBox(const PhysicsBody& b) { return btDbvtVolume::FromMM(ToBt(b.treeMin), ToBt(b.treeMax)); }

// Calls leaf(node) for every leaf of the tree whose box meets `box`. The tree's nodes
// lie all over the heap: the walk goes down a level at a time and asks for all the
// children it will look at next together, so their waits overlap instead of one
// wait on each node down each path.
template <class F>
void VisitTree(const btDbvt& tree, const btDbvtVolume& box, std::vector<const btDbvtNode*>& level,
               std::vector<const btDbvtNode*>& below, F&& leaf) {
  if (!tree.m_root) return;
  level.assign(1, tree.m_root);
  while (!level.empty()) {
    below.clear();
    for (const btDbvtNode* node : level) {
      if (!Intersect(node->volume, box)) continue;
      if (node->isleaf()) {
        leaf(node);
        continue;
      }
      for (const btDbvtNode* child : node->childs) {
        __builtin_prefetch(child);
        below.push_back(child);
      }
    }
    level.swap(below);
  }
}

bool TreeBoxesMeet(const PhysicsBody& a, const PhysicsBody& b) {
  return glm::all(glm::lessThanEqual(a.treeMin, b.treeMax)) && glm::all(glm::lessThanEqual(b.treeMin, a.treeMax));
}

bool InMask(int mask, int layer) {
  return layer >= 0 && layer <= 31 && ((static_cast<unsigned>(mask) >> layer) & 1u);
}

// Nearest (or every) hit of one ray, walking the tree leaves the ray's box meets.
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
  // For the grid's box test: 1 / dir per axis (0 where dir is 0) and a margin that
  // keeps the test from losing a shape the ray only grazes.
  Vector3 inverse{0};
  float pad = 0;
  // A shape in the ray's way was passed over for its layer alone.
  bool maskSkipped = false;

  void Process(const btDbvtNode* leaf) override {
    PhysicsBody* body = BodyOf(leaf);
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
      default: hit = MeetsBox(e.lo(), e.hi(), limit) && body->shape.Raycast(origin, dir, limit, t, n);
    }
    if (hit) Take(body, t, n);
  }

  // Whether the ray up to `limit` passes through the box lo..hi (a little grown): a
  // box's shape lies in its collider, whose place in memory is a wait away.
  bool MeetsBox(const Vector3& lo, const Vector3& hi, float limit) const {
    float enter = -pad, leave = limit + pad;
    for (int i = 0; i < 3; ++i) {
      const float a = lo[i] - pad - origin[i], b = hi[i] + pad - origin[i];
      if (inverse[i] == 0) {
        if (a > 0 || b < 0) return false;
        continue;
      }
      float t0 = a * inverse[i], t1 = b * inverse[i];
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
    }
    return enter <= leave;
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
    if (!InMask(mask, body->gameObject->layer)) {
      maskSkipped = true;
      return;
    }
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

// The colliders touching a sphere, among the tree leaves its box meets.
struct SphereQuery final : btDbvt::ICollide {
  using btDbvt::ICollide::Process;
  Vector3 center{0};
  float radius = 0;
  std::vector<PhysicsBody*>* out = nullptr;

  void Process(const btDbvtNode* leaf) override { Consider(BodyOf(leaf)); }
  void Consider(PhysicsBody* body) {
    Vector3 d = body->shape.ClosestPoint(center) - center;
    if (glm::dot(d, d) <= radius * radius) out->push_back(body);
  }
};

// A pair of colliders whose tree boxes meet, one of them a trigger zone at least: the
// contacts are found among these.
struct Pair {
  uint64_t key;
  PhysicsBody* a;  // the lower id
  PhysicsBody* b;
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
  // Bullet's dynamic box trees, one for solid colliders and one for trigger zones.
  btDbvt trees[2];

  std::vector<std::unique_ptr<PhysicsBody>> bodies;
  // Bodies whose transform or shape changed, or that joined, since the last sync.
  std::vector<PhysicsBody*> stale;
  uint32_t nextId = 1;

  uint64_t steps = 0;  // physics steps so far
  // Sorted by key: a vehicle's colliders joined one after the other, so its pairs lie
  // side by side and so do their bodies, and the contacts come out in order.
  std::vector<Pair> pairs;
  std::vector<Pair> newPairs;  // found since the last step, in no order
  std::unordered_set<uint64_t> pairKeys;
  std::vector<PhysicsBody*> near;  // a sphere query's finds, before sorting
  std::vector<Contact> contacts;  // sorted by key
  std::vector<Contact> found;
  std::vector<Leaving> leaving;
  std::vector<uint64_t> entering;
  btAlignedObjectArray<const btDbvtNode*> rayStack;
  std::vector<const btDbvtNode*> level, below;  // a tree walk's nodes
  ShortRayGrid grid;

  Contact* FindContact(uint64_t key) {
    auto it = std::lower_bound(contacts.begin(), contacts.end(), key,
                               [](const Contact& c, uint64_t k) { return c.key < k; });
    return it != contacts.end() && it->key == key ? &*it : nullptr;
  }

  // A body's new tree box may meet others: the pairs it makes with them (a solid
  // collider only with trigger zones) join the list, unless they are on it already.
  struct PairSearch final : btDbvt::ICollide {
    using btDbvt::ICollide::Process;
    Impl* im = nullptr;
    PhysicsBody* body = nullptr;
    void Process(const btDbvtNode* leaf) override {
      PhysicsBody* other = BodyOf(leaf);
      // Two colliders of one object never touch.
      if (other != body && other->gameObject != body->gameObject) im->AddPair(*body, *other);
    }
  };
  void AddPair(PhysicsBody& x, PhysicsBody& y) {
    PhysicsBody* a = &x;
    PhysicsBody* b = &y;
    if (a->id > b->id) std::swap(a, b);
    const uint64_t key = KeyOf(a->id, b->id);
    if (pairKeys.insert(key).second) newPairs.push_back(Pair{key, a, b});
  }
  void FindPairs(PhysicsBody& b) {
    PairSearch search;
    search.im = this;
    search.body = &b;
    const btDbvtVolume box = TreeBox(b);
    auto found = [&search](const btDbvtNode* leaf) { search.Process(leaf); };
    VisitTree(trees[kTriggers], box, level, below, found);
    if (b.trigger) VisitTree(trees[kSolids], box, level, below, found);
  }
  void DropPairs(const PhysicsBody& b) {
    for (std::vector<Pair>* list : {&pairs, &newPairs}) {
      std::erase_if(*list, [&](const Pair& p) {
        if (p.a != &b && p.b != &b) return false;
        pairKeys.erase(p.key);
        return true;
      });
    }
  }

  // The trees hold a box around each body. A body that moves gets a box with room to
  // spare, kept until the body leaves it, so a car driving along changes the trees
  // (and looks for new pairs) every few dozen steps instead of every step; queries and
  // contacts still test the exact shapes.
  void PlaceObject(PhysicsBody& b, bool moving) {
    b.aabb = b.shape.Aabb();
    const Vector3 lo = b.aabb.min(), hi = b.aabb.max();
    const bool inside = glm::all(glm::greaterThanEqual(lo, b.treeMin)) && glm::all(glm::lessThanEqual(hi, b.treeMax));
    if (!inside || !moving) {
      const float room = moving ? kMovingRoom : 0.0f;
      b.treeMin = lo - Vector3(room);
      b.treeMax = hi + Vector3(room);
      const Vector3 at = b.aabb.center;
      if (moving && steps > b.treeStep) {
        // 18 to 30 steps by the body's id, so that a fleet started together does not
        // leave its boxes all in the same step.
        const float leadSteps = kLeadSteps * (0.75f + 0.5f * static_cast<float>((b.id * 2654435761u) >> 24) / 256.0f);
        const Vector3 lead = (at - b.treeFrom) * (leadSteps / static_cast<float>(steps - b.treeStep));
        if (glm::dot(lead, lead) <= kMaxLead * kMaxLead) {
          b.treeMin += glm::min(lead, Vector3(0));
          b.treeMax += glm::max(lead, Vector3(0));
        }
      }
      b.treeFrom = at;
      b.treeStep = steps;
      btDbvtVolume box = TreeBox(b);
      btDbvt& tree = trees[b.trigger ? kTriggers : kSolids];
      if (b.leaf) {
        tree.update(b.leaf, box);
      } else {
        b.leaf = tree.insert(box, &b);
      }
      FindPairs(b);
    }
    grid.Place(b, b.aabb, b.shape, b.trigger);
  }

  void UpdatePose(PhysicsBody& b) {
    ColliderAccess::ComputeShape(*b.collider, b.shape);
    PlaceObject(b, true);
  }

  void AddToTree(PhysicsBody& b) { PlaceObject(b, false); }

  void TakeFromTree(PhysicsBody& b) {
    DropPairs(b);
    if (b.leaf) trees[b.trigger ? kTriggers : kSolids].remove(b.leaf);
    b.leaf = nullptr;
  }

};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  Physics::ForgetPhysicsWorld(this);
  for (auto& b : impl_->bodies) {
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
  im.AddToTree(b);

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
  im.TakeFromTree(*b);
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
  // The body changes trees, and its pairs are found anew.
  impl_->TakeFromTree(*b);
  b->trigger = c.isTrigger();
  impl_->AddToTree(*b);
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
// grid's cells, else the tree leaves along the ray. The grid may name a
// collider twice (it spans two of the ray's cells); the nearest hit does not mind and
// RaycastAll drops the second.
// The box a short ray's walk of the grid reads (widened so that rounding of the end
// point does not lose a shape the ray just reaches), or false for a ray long enough to
// walk the trees.
bool GridRayBox(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& lo, Vector3& hi,
                float& pad) {
  const Vector3 end = origin + direction * maxDistance;
  lo = glm::min(origin, end);
  hi = glm::max(origin, end);
  if (!(hi.x - lo.x <= kGridRay && hi.z - lo.z <= kGridRay)) return false;
  pad = 1e-4f + 1e-6f * (std::abs(origin.x) + std::abs(origin.y) + std::abs(origin.z) + maxDistance);
  lo -= Vector3(pad);
  hi += Vector3(pad);
  return true;
}

// Returns whether the ray went through the grid.
bool WalkRay(const btDbvt (&trees)[2], const ShortRayGrid& grid, btAlignedObjectArray<const btDbvtNode*>& stack,
             RayQuery& q, const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
             bool hitTriggers) {
  q.origin = origin;
  q.dir = direction;
  q.reach = maxDistance;
  q.mask = layerMask;
  q.triggers = hitTriggers;
  Vector3 lo, hi;
  float pad;
  if (GridRayBox(origin, direction, maxDistance, lo, hi, pad)) {
    q.pad = pad;
    for (int i = 0; i < 3; ++i) q.inverse[i] = direction[i] == 0 ? 0.0f : 1.0f / direction[i];
    grid.Visit(lo, hi, [&q](const ShortRayGrid::Entry& e) { q.Consider(e); });
    return true;
  }
  btVector3 from = ToBt(origin), to = ToBt(origin + direction * maxDistance);
  btVector3 inv;
  unsigned signs[3];
  for (int i = 0; i < 3; ++i) {
    inv[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
    signs[i] = inv[i] < 0;
  }
  const btVector3 zero(0, 0, 0);
  for (int k : {kSolids, kTriggers}) {
    if (k == kTriggers && !hitTriggers) continue;
    const btDbvt& tree = trees[k];
    if (tree.m_root) tree.rayTestInternal(tree.m_root, from, to, inv, signs, maxDistance, zero, zero, stack, q);
  }
  return false;
}

}  // namespace

void PhysicsWorld::PrefetchRay(const Vector3& origin, const Vector3& direction, float maxDistance) const {
  const Vector3 end = origin + direction * maxDistance;
  const Vector3 lo = glm::min(origin, end) - Vector3(1e-3f), hi = glm::max(origin, end) + Vector3(1e-3f);
  impl_->grid.Prefetch(lo, hi);
}

void PhysicsWorld::PrefetchRay(const RayMemo& memo) const {
  if (memo.reach < 0) return;  // never cast
  Vector3 lo, hi;
  float pad;
  if (!GridRayBox(memo.origin, memo.direction, memo.reach, lo, hi, pad)) return;
  if (memo.generation != 0) impl_->grid.PrefetchStamps(lo, hi);
  // An answer reused last time is likely reused again; one found afresh (a walker on
  // its way) will likely be looked for again.
  if (memo.generation == 0 || !memo.reused) impl_->grid.Prefetch(lo, hi);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           bool hitTriggers, RaycastHit* hit) {
  SyncTransforms();
  Impl& im = *impl_;
  RayQuery q;
  q.best = maxDistance;
  WalkRay(im.trees, im.grid, im.rayStack, q, origin, direction, maxDistance, layerMask, hitTriggers);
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

bool PhysicsWorld::RaycastRemembered(RayMemo& memo, const Vector3& origin, const Vector3& direction,
                                     float maxDistance, int layerMask, bool hitTriggers, RaycastHit& hit) {
  SyncTransforms();
  Impl& im = *impl_;
  im.grid.StampChanges();
  if (memo.generation != 0 && memo.origin == origin && memo.direction == direction && memo.reach == maxDistance &&
      memo.layerMask == layerMask && memo.hitTriggers == hitTriggers) {
    Vector3 lo, hi;
    float pad;
    if (GridRayBox(origin, direction, maxDistance, lo, hi, pad) &&
        im.grid.UnchangedSince(lo, hi, memo.generation, memo.version)) {
      if (!memo.hit) {
        memo.reused = true;
        hit = RaycastHit{};
        return false;
      }
      // Its layer is the one thing about the collider the grid does not see.
      const Collider* c = memo.answer.collider.get();
      if (c && InMask(layerMask, c->gameObject()->layer)) {
        memo.reused = true;
        hit = memo.answer;
        return true;
      }
    }
  }
  RayQuery q;
  q.best = maxDistance;
  const bool inGrid =
      WalkRay(im.trees, im.grid, im.rayStack, q, origin, direction, maxDistance, layerMask, hitTriggers);
  memo.reused = false;
  memo.origin = origin;
  memo.direction = direction;
  memo.reach = maxDistance;
  memo.layerMask = layerMask;
  memo.hitTriggers = hitTriggers;
  memo.generation = inGrid && !q.maskSkipped ? im.grid.generation() : 0;
  memo.version = im.grid.version();
  memo.hit = q.bestBody != nullptr;
  if (!q.bestBody) {
    memo.answer = RaycastHit{};
    hit = RaycastHit{};
    return false;
  }
  memo.answer.collider = q.bestBody->collider;
  memo.answer.distance = q.best;
  memo.answer.point = origin + direction * q.best;
  memo.answer.normal = q.bestNormal;
  hit = memo.answer;
  return true;
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                              bool hitTriggers, std::vector<RaycastHit>& out) {
  SyncTransforms();
  Impl& im = *impl_;
  RayQuery q;
  q.all = &out;
  WalkRay(im.trees, im.grid, im.rayStack, q, origin, direction, maxDistance, layerMask, hitTriggers);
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
  Impl& im = *impl_;
  SphereQuery q;
  q.center = center;
  q.radius = radius;
  im.near.clear();
  q.out = &im.near;
  Vector3 lo = center - Vector3(radius), hi = center + Vector3(radius);
  auto byId = [](const PhysicsBody* x, const PhysicsBody* y) { return x->id < y->id; };
  if (hi.x - lo.x <= kGridRay && hi.z - lo.z <= kGridRay) {
    // A small sphere (a bot's look round its sensors) is cheaper in the grid, as short
    // rays are. The grid names a collider once for each of its cells the box meets.
    const float pad = 1e-4f + 1e-6f * (std::abs(center.x) + std::abs(center.y) + std::abs(center.z) + radius);
    lo -= Vector3(pad);
    hi += Vector3(pad);
    im.grid.Visit(lo, hi, [&](const ShortRayGrid::Entry& e) {
      if (!e.trigger || hitTriggers) q.Consider(static_cast<PhysicsBody*>(e.item));
    });
    std::sort(im.near.begin(), im.near.end(), byId);
    im.near.erase(std::unique(im.near.begin(), im.near.end()), im.near.end());
  } else {
    const btDbvtVolume box = btDbvtVolume::FromMM(ToBt(lo), ToBt(hi));
    for (int k : {kSolids, kTriggers}) {
      if (k == kTriggers && !hitTriggers) continue;
      VisitTree(im.trees[k], box, im.level, im.below, [&q](const btDbvtNode* leaf) { q.Process(leaf); });
    }
    // In the order the colliders joined, whatever the shape of the trees.
    std::sort(im.near.begin(), im.near.end(), byId);
  }
  for (PhysicsBody* body : im.near) {
    if (InMask(layerMask, body->gameObject->layer)) out.push_back(body->collider);
  }
}

void PhysicsWorld::OnPhysicsStep() {
  SyncTransforms();
  Impl& im = *impl_;
  ++im.steps;
  // A pass over each tree's paths keeps them in shape as their boxes come and go.
  for (btDbvt& tree : im.trees) tree.optimizeIncremental(1);

  if (!im.newPairs.empty()) {
    auto byKey = [](const Pair& x, const Pair& y) { return x.key < y.key; };
    std::sort(im.newPairs.begin(), im.newPairs.end(), byKey);
    const size_t old = im.pairs.size();
    im.pairs.insert(im.pairs.end(), im.newPairs.begin(), im.newPairs.end());
    std::inplace_merge(im.pairs.begin(), im.pairs.begin() + static_cast<std::ptrdiff_t>(old), im.pairs.end(), byKey);
    im.newPairs.clear();
  }

  im.found.clear();
  const bool layersMatter = Physics::AnyLayerCollisionIgnored();
  size_t kept = 0;
  size_t current = 0;  // in contacts, which are sorted by key as the pairs are
  for (size_t i = 0; i < im.pairs.size(); ++i) {
    if (i + kPairsAhead < im.pairs.size()) {
      const Pair& ahead = im.pairs[i + kPairsAhead];
      Prefetch(&ahead.a->trigger, 128);
      Prefetch(&ahead.b->trigger, 128);
    }
    const Pair p = im.pairs[i];
    PhysicsBody* a = p.a;
    PhysicsBody* b = p.b;
    // Pairs whose boxes have parted leave the list.
    if (!TreeBoxesMeet(*a, *b)) {
      im.pairKeys.erase(p.key);
      continue;
    }
    im.pairs[kept++] = p;
    // Two colliders that have never moved make no contact.
    if (!a->moved && !b->moved) continue;
    while (current < im.contacts.size() && im.contacts[current].key < p.key) ++current;
    const bool holds = current < im.contacts.size() && im.contacts[current].key == p.key;
    if (holds) {
      Bounds box = a->aabb;
      box.extents += Vector3(kContactSlack);
      if (!box.Intersects(b->aabb)) continue;
    } else if (!a->aabb.Intersects(b->aabb)) {
      continue;
    }
    if (layersMatter && Physics::GetIgnoreLayerCollision(a->gameObject->layer, b->gameObject->layer)) continue;
    if (!(holds ? Grown(a->shape, kContactSlack).Overlaps(b->shape) : a->shape.Overlaps(b->shape))) continue;
    im.found.push_back(Contact{p.key, a, b, false, false});
  }
  im.pairs.resize(kept);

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
