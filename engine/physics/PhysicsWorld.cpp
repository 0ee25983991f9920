#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <unordered_map>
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

struct BodyGroup;

// One enabled collider as the physics world sees it: a leaf of one of the two box
// trees (solid colliders, trigger zones) and its world shape cached from the last
// sync. Short rays find it through the grid, longer ones and sphere overlaps through
// the trees. It rides in a group with the colliders that share its moving transform.
struct PhysicsBody final : ShortRayGridItem {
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
  BodyGroup* group = nullptr;
  // The group's epoch `shape` was made at: behind it, the shape is made again before use.
  uint64_t shapeEpoch = 0;
  btDbvtNode* leaf = nullptr;
  // Where the box's centre stood, and the step, when the tree's box was last made.
  Vector3 treeFrom{0};
  uint64_t treeStep = 0;

  Collider* collider = nullptr;
  Transform* transform = nullptr;
  size_t index = 0;
  uint32_t memberIndex = 0;  // place in its group's members
  uint32_t pairCount = 0;    // pairs it is part of (none: nothing to drop when it goes)
  int staleIndex = -1;       // place in the world's list of bodies to bring up to date
  // Its own transform and those above it up to its group's anchor (not the anchor):
  // an own change of any of them moves it within the group.
  std::vector<Transform*> path;
};

// The colliders whose transforms ride rigidly on one transform, the anchor (the
// nearest one up the chain that moves on its own): only the anchor is watched. While
// the group moves and is small, its members share one tree box (the group's box in
// the anchor's space, placed with room to move), so a step reads the anchor alone and
// a member's shape is made again only when a query or the trigger pass reaches it;
// contacts between two members are tested again only when something that shapes them
// changed (they cannot change while the group is carried as one).
struct BodyGroup final : TransformWatcher {
  // What the trigger pass reads, first.
  bool shared = false;   // members hold the group's tree box and are made lazily
  uint32_t version = 1;  // grows with anything that may change contacts between members
  Vector3 treeMin{0}, treeMax{0};
  Vector3 worldMin{0}, worldMax{0};  // the members' box where the anchor stands now (shared)

  std::vector<PhysicsBody*> members;
  Transform* key = nullptr;  // the anchor it was made for (the world's index of groups)
  std::vector<BodyGroup*>* staleList = nullptr;
  int staleIndex = -1;
  size_t index = 0;
  uint64_t seenStamp = 0;  // the anchor's change stamp at the last sync (0: none yet)
  uint64_t epoch = 1;      // grows with every move of the anchor
  bool allMoved = false;   // every member counts as moved
  bool rebox = false;      // a member was placed alone: the shared box is made again
  float scale = 1;         // the anchor's scale when the shared box was made
  Vector3 localMin{0}, localMax{0};  // the members' box in the anchor's space
  Vector3 treeFrom{0};
  uint64_t treeStep = 0;

  Transform* anchor() const { return watched(); }
  void MarkStale() {
    if (staleIndex >= 0 || !staleList) return;
    staleIndex = static_cast<int>(staleList->size());
    staleList->push_back(this);
  }
  void Unlist() {
    if (staleIndex < 0) return;
    std::vector<BodyGroup*>& list = *staleList;
    list[static_cast<size_t>(staleIndex)] = list.back();
    list[static_cast<size_t>(staleIndex)]->staleIndex = staleIndex;
    list.pop_back();
    staleIndex = -1;
  }
  void OnWatchedTransformChanged() override {
    __builtin_prefetch(this);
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

// Groups of at most this many colliders, whose box spans at most this much across
// (metres), share one tree box while they move: a vehicle's body and door zones, not
// every collider of a map that happens to hang below one moving root.
constexpr size_t kMaxShared = 64;
constexpr float kMaxSharedSpan = 40.0f;

// Makes a body's shape current when its group moved since it was last made.
void Refresh(PhysicsBody& b);
inline void Fresh(PhysicsBody& b) {
  if (b.shapeEpoch != b.group->epoch) Refresh(b);
}

ColliderShape Grown(ColliderShape s, float by) {
  s.halfExtents += Vector3(by);
  s.radius += by;
  return s;
}

// How many pairs ahead the trigger pass asks for the memory of the two bodies (the
// line the pass reads and the shape after it).
constexpr size_t kPairsAhead = 6;
// How many groups ahead a sync asks for a group, and half as many for its anchor.
constexpr size_t kGroupsAhead = 8;
// How far up from a moved box's old place its tree looks for its new one.
constexpr int kReinsertLevels = 3;

void Prefetch(const void* p, size_t bytes) {
  if (!p) return;  // offsets from null are undefined, even for a prefetch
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
    if (body->trigger && !triggers) return;
    Fresh(*body);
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
      default:
        // A member of a group that moves as one is listed with the group's box.
        hit = MeetsBox(e.lo(), e.hi(), limit) && (Fresh(*body), body->shape.Raycast(origin, dir, limit, t, n));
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
    Fresh(*body);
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
  // The two sides' groups. When they are one, carried as one, `touching` stands while
  // its version stays.
  BodyGroup* ga;
  BodyGroup* gb;
  uint32_t version;  // 0: not tested yet
  bool touching;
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

struct PhysicsWorld::Impl final : TransformOwnChangeListener {
  // Bullet's dynamic box trees, one for solid colliders and one for trigger zones.
  btDbvt trees[2];

  std::vector<std::unique_ptr<PhysicsBody>> bodies;
  // Bodies that joined, changed shape or moved within their group since the last sync.
  std::vector<PhysicsBody*> stale;
  uint32_t nextId = 1;
  std::vector<std::unique_ptr<BodyGroup>> groups;
  std::unordered_map<Transform*, BodyGroup*> byAnchor;
  // Groups whose anchor moved, or whose shared box is to be made again.
  std::vector<BodyGroup*> staleGroups;
  // For each transform on some body's path, the bodies whose path holds it.
  std::unordered_map<Transform*, std::vector<PhysicsBody*>> pathUsers;
  // Transforms on bodies' paths that moved on their own since the last sync.
  std::vector<Transform*> ownChanged, ownChanging;
  std::vector<const btDbvtNode*> groupFinds;  // a group's pair search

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
    if (!pairKeys.insert(key).second) return;
    newPairs.push_back(Pair{key, a, b, a->group, b->group, 0, false});
    ++a->pairCount;
    ++b->pairCount;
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
    if (b.pairCount == 0) return;
    for (std::vector<Pair>* list : {&pairs, &newPairs}) {
      std::erase_if(*list, [&](const Pair& p) {
        if (p.a != &b && p.b != &b) return false;
        pairKeys.erase(p.key);
        --p.a->pairCount;
        --p.b->pairCount;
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
    if (!inside || !moving || !b.leaf) {
      if (moving) {
        PadMoving(lo, hi, b.treeFrom, b.treeStep, b.id, b.treeMin, b.treeMax);
      } else {
        b.treeMin = lo;
        b.treeMax = hi;
      }
      const Vector3 at = b.aabb.center;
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

  void AddToTree(PhysicsBody& b) { PlaceObject(b, false); }

  void TakeFromTree(PhysicsBody& b) {
    DropPairs(b);
    if (b.leaf) trees[b.trigger ? kTriggers : kSolids].remove(b.leaf);
    b.leaf = nullptr;
  }
  void MarkStale(PhysicsBody& b) {
    if (b.staleIndex >= 0) return;
    b.staleIndex = static_cast<int>(stale.size());
    stale.push_back(&b);
  }
  void Unlist(PhysicsBody& b) {
    if (b.staleIndex < 0) return;
    stale[static_cast<size_t>(b.staleIndex)] = stale.back();
    stale[static_cast<size_t>(b.staleIndex)]->staleIndex = b.staleIndex;
    stale.pop_back();
    b.staleIndex = -1;
  }

  void OnFirstOwnChange(Transform& t) override {
    // Handled at the next sync: a handler here would run in the middle of the mover.
    if (pathUsers.count(&t)) ownChanged.push_back(&t);
  }

  // Something that may change the contacts between members happened.
  static void Changed(BodyGroup& g) {
    ++g.version;
    if (g.shared) {
      g.rebox = true;
      g.MarkStale();
    }
  }

  // The body joins the group of the nearest transform up its chain that moves on its
  // own, and asks to hear when one of those below that starts to.
  void Join(PhysicsBody& b) {
    Transform* anchor = b.transform;
    while (anchor->parent() && !anchor->movesOnItsOwn()) anchor = anchor->parent();
    b.path.clear();
    for (Transform* x = b.transform; x != anchor; x = x->parent()) {
      x->ReportNextOwnChange();
      b.path.push_back(x);
      pathUsers[x].push_back(&b);
    }
    BodyGroup*& slot = byAnchor[anchor];
    if (!slot) {
      auto owned = std::make_unique<BodyGroup>();
      slot = owned.get();
      slot->index = groups.size();
      slot->key = anchor;
      slot->staleList = &staleGroups;
      slot->seenStamp = anchor->changeStamp();
      anchor->AddWatcher(slot);
      groups.push_back(std::move(owned));
    }
    BodyGroup& g = *slot;
    b.group = &g;
    b.memberIndex = static_cast<uint32_t>(g.members.size());
    g.members.push_back(&b);
    b.shapeEpoch = g.epoch;
    g.allMoved = g.allMoved && b.moved;
    Changed(g);
  }

  void Leave(PhysicsBody& b) {
    for (Transform* x : b.path) {
      auto it = pathUsers.find(x);
      if (it == pathUsers.end()) continue;
      std::vector<PhysicsBody*>& users = it->second;
      users.erase(std::find(users.begin(), users.end(), &b));
      if (users.empty()) pathUsers.erase(it);
    }
    b.path.clear();
    BodyGroup& g = *b.group;
    b.group = nullptr;
    g.members[b.memberIndex] = g.members.back();
    g.members[b.memberIndex]->memberIndex = b.memberIndex;
    g.members.pop_back();
    if (!g.members.empty()) {
      Changed(g);
      return;
    }
    byAnchor.erase(g.key);
    g.Unlist();
    const size_t i = g.index;
    groups[i] = std::move(groups.back());
    groups[i]->index = i;
    groups.pop_back();  // the group goes, and stops watching its anchor
  }

  // A transform between the body and its anchor moved on its own: the body leaves the
  // group and joins the one of that transform (or of one below it).
  void Rejoin(PhysicsBody& b) {
    TakeFromTree(b);
    Leave(b);
    Join(b);
    Collider& c = *b.collider;
    const uint64_t stamp = b.transform->changeStamp();
    uint64_t& seen = ColliderAccess::seenStamp(c);
    const bool baseline = ColliderAccess::hasBaseline(c);
    if (stamp != seen && baseline) ColliderAccess::moved(c) = b.moved = true;
    seen = stamp;
    ColliderAccess::ComputeShape(c, b.shape);
    b.shapeEpoch = b.group->epoch;
    PlaceObject(b, baseline);
    b.group->allMoved = b.group->allMoved && b.moved;
  }

  // The room and the reach ahead of a moving box (lo..hi, centre `at`) that last got
  // a tree box at `from` in step `fromStep`; `id` spreads a fleet's new boxes over steps.
  void PadMoving(const Vector3& lo, const Vector3& hi, const Vector3& from, uint64_t fromStep, uint32_t id,
                 Vector3& treeMin, Vector3& treeMax) const {
    treeMin = lo - Vector3(kMovingRoom);
    treeMax = hi + Vector3(kMovingRoom);
    if (steps <= fromStep) return;
    // 18 to 30 steps by the body's id, so that a fleet started together does not
    // leave its boxes all in the same step.
    const float leadSteps = kLeadSteps * (0.75f + 0.5f * static_cast<float>((id * 2654435761u) >> 24) / 256.0f);
    const Vector3 lead = ((lo + hi) * 0.5f - from) * (leadSteps / static_cast<float>(steps - fromStep));
    if (glm::dot(lead, lead) <= kMaxLead * kMaxLead) {
      treeMin += glm::min(lead, Vector3(0));
      treeMax += glm::max(lead, Vector3(0));
    }
  }

  // The members' box in the anchor's space, from their shapes now (the anchor's matrix
  // turns and scales alike in every direction, by `scale`).
  static void LocalBox(BodyGroup& g, const Matrix4x4& anchor, float scale) {
    const Matrix4x4 inverse = glm::inverse(anchor);
    Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    auto take = [&](const Vector3& world, float radius) {
      const Vector3 p(inverse * Vector4(world, 1));
      lo = glm::min(lo, p - Vector3(radius / scale));
      hi = glm::max(hi, p + Vector3(radius / scale));
    };
    for (const PhysicsBody* m : g.members) {
      const ColliderShape& s = m->shape;
      switch (s.kind) {
        case ColliderShape::Kind::Sphere: take(s.center, s.radius); break;
        case ColliderShape::Kind::Capsule: {
          Vector3 a, b;
          s.Segment(a, b);
          take(a, s.radius);
          take(b, s.radius);
          break;
        }
        default: {
          const glm::mat3 turn = glm::mat3_cast(s.rotation);
          for (int k = 0; k < 8; ++k) {
            const Vector3 sign(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
            take(s.center + turn * (sign * s.halfExtents), 0);
          }
        }
      }
    }
    const Vector3 far = glm::max(glm::abs(lo), glm::abs(hi));
    const float pad = 1e-4f + 1e-6f * std::max(far.x, std::max(far.y, far.z));
    g.localMin = lo - Vector3(pad);
    g.localMax = hi + Vector3(pad);
  }

  // The world box of the group's local box, a little grown for rounding.
  static void WorldBox(const BodyGroup& g, const Matrix4x4& m, Vector3& lo, Vector3& hi) {
    const Vector3 c = (g.localMin + g.localMax) * 0.5f, e = (g.localMax - g.localMin) * 0.5f;
    const Vector3 at(m * Vector4(c, 1));
    const glm::mat3 abs(glm::abs(Vector3(m[0])), glm::abs(Vector3(m[1])), glm::abs(Vector3(m[2])));
    const Vector3 reach = abs * e + Vector3(1e-4f + 4e-6f * (std::abs(at.x) + std::abs(at.y) + std::abs(at.z)));
    lo = at - reach;
    hi = at + reach;
  }

  // Whether the matrix turns, moves and scales alike in every direction (a member's
  // shape then rides with the anchor unchanged), and by how much it scales.
  static bool Similarity(const Matrix4x4& m, float& scale) {
    const Vector3 x(m[0]), y(m[1]), z(m[2]);
    const float lx = glm::length(x), ly = glm::length(y), lz = glm::length(z);
    scale = lx;
    const float tolerance = 1e-4f * lx;
    return lx > 0 && std::abs(ly - lx) <= tolerance && std::abs(lz - lx) <= tolerance &&
           std::abs(glm::dot(x, y)) <= tolerance * lx && std::abs(glm::dot(y, z)) <= tolerance * lx &&
           std::abs(glm::dot(x, z)) <= tolerance * lx;
  }

  // Gives every member the group's new tree box (from its box lo..hi) and looks for
  // the pairs that box makes, with one walk of each tree for the whole group. The
  // members' pairs with each other stay while they share a box: `again` says they are
  // there already.
  void Rebox(BodyGroup& g, const Vector3& lo, const Vector3& hi, bool again) {
    uint32_t id = ~0u;
    bool anyTrigger = false;
    for (const PhysicsBody* m : g.members) {
      id = std::min(id, m->id);
      anyTrigger = anyTrigger || m->trigger;
    }
    PadMoving(lo, hi, g.treeFrom, g.treeStep, id, g.treeMin, g.treeMax);
    g.treeFrom = (lo + hi) * 0.5f;
    g.treeStep = steps;
    btDbvtVolume box = btDbvtVolume::FromMM(ToBt(g.treeMin), ToBt(g.treeMax));
    const Bounds listed = Bounds::FromMinMax(g.treeMin, g.treeMax);
    ColliderShape asBox;  // the grid lists a member by the group's box
    for (PhysicsBody* m : g.members) {
      m->treeMin = g.treeMin;
      m->treeMax = g.treeMax;
      btDbvt& tree = trees[m->trigger ? kTriggers : kSolids];
      if (m->leaf) {
        tree.update(m->leaf, box);
      } else {
        m->leaf = tree.insert(box, m);
      }
      grid.Place(*m, listed, asBox, m->trigger);
    }
    groupFinds.clear();
    auto take = [this](const btDbvtNode* leaf) { groupFinds.push_back(leaf); };
    VisitTree(trees[kTriggers], box, level, below, take);
    if (anyTrigger) VisitTree(trees[kSolids], box, level, below, take);
    for (const btDbvtNode* leaf : groupFinds) {
      PhysicsBody* other = BodyOf(leaf);
      if (again && other->group == &g) continue;
      for (PhysicsBody* m : g.members) {
        // Two colliders of one object never touch; two solid ones make no contact.
        if (other == m || other->gameObject == m->gameObject || (!m->trigger && !other->trigger)) continue;
        AddPair(*m, *other);
      }
    }
  }

  void SyncGroup(BodyGroup& g) {
    Transform* anchor = g.anchor();
    if (!anchor) return;  // its transform is going, and its members with it
    anchor->WatchAgain();
    const uint64_t stamp = anchor->changeStamp();
    const bool anchorMoved = stamp != g.seenStamp;
    if (!anchorMoved && !g.rebox) return;
    g.seenStamp = stamp;
    if (anchorMoved) ++g.epoch;
    const Matrix4x4& m = anchor->localToWorldMatrix();
    float scale = 0;
    const bool similar = Similarity(m, scale);
    if (g.shared && g.allMoved && !g.rebox && similar && std::abs(scale - g.scale) <= 1e-5f * g.scale) {
      // Carried as one: the members stay as they were until something reaches them.
      Vector3 lo, hi;
      WorldBox(g, m, lo, hi);
      g.worldMin = lo;
      g.worldMax = hi;
      const bool inside = glm::all(glm::greaterThanEqual(lo, g.treeMin)) && glm::all(glm::lessThanEqual(hi, g.treeMax));
      if (!inside) {
        Rebox(g, lo, hi, true);
      } else {
        // The members share one box, and so the cells: rays remembered there look again.
        grid.Touch(*g.members.front());
      }
      return;
    }
    // Each member by itself, as it stands now.
    bool all = true;
    for (PhysicsBody* b : g.members) {
      Collider& c = *b->collider;
      const uint64_t own = b->transform->changeStamp();
      uint64_t& seen = ColliderAccess::seenStamp(c);
      bool changed = b->shapeEpoch != g.epoch;
      if (own != seen) {
        if (ColliderAccess::hasBaseline(c)) ColliderAccess::moved(c) = b->moved = true;
        seen = own;
        changed = true;
      }
      ColliderAccess::hasBaseline(c) = true;
      if (changed) {
        ColliderAccess::ComputeShape(c, b->shape);
        b->aabb = b->shape.Aabb();
      }
      b->shapeEpoch = g.epoch;
      all = all && b->moved;
      if (!g.shared && changed && !g.rebox) PlaceObject(*b, true);
    }
    g.allMoved = all;
    ++g.version;
    bool share = similar && (anchorMoved || g.shared) && g.members.size() >= 2 && g.members.size() <= kMaxShared;
    Vector3 lo, hi;
    if (share) {
      LocalBox(g, m, scale);
      WorldBox(g, m, lo, hi);
      share = hi.x - lo.x <= kMaxSharedSpan && hi.z - lo.z <= kMaxSharedSpan && hi.y - lo.y <= kMaxSharedSpan;
    }
    const bool was = g.shared || g.rebox;
    g.rebox = false;
    if (share) {
      g.shared = true;
      g.scale = scale;
      g.worldMin = lo;
      g.worldMax = hi;
      Rebox(g, lo, hi, false);
      return;
    }
    g.shared = false;
    if (was) {
      for (PhysicsBody* b : g.members) PlaceObject(*b, true);
    }
  }
};

namespace {
void Refresh(PhysicsBody& b) {
  Collider& c = *b.collider;
  ColliderAccess::ComputeShape(c, b.shape);
  b.aabb = b.shape.Aabb();
  b.shapeEpoch = b.group->epoch;
  ColliderAccess::seenStamp(c) = b.transform->changeStamp();
}
}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  // A box that moved goes back in a few levels above where it was, not from the root:
  // it moved a few metres, and the walk down from the root waits on a node at each level.
  for (btDbvt& tree : impl_->trees) tree.m_lkhd = kReinsertLevels;
  World::Get().SetPhysicsOwnChangeListener(impl_.get());
}

PhysicsWorld::~PhysicsWorld() {
  Physics::ForgetPhysicsWorld(this);
  if (World::Get().physicsOwnChangeListener() == impl_.get()) World::Get().SetPhysicsOwnChangeListener(nullptr);
  for (auto& b : impl_->bodies) {
    ColliderAccess::body(*b->collider) = nullptr;
    ColliderAccess::world(*b->collider) = nullptr;
  }
  impl_->groups.clear();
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

  // A collider that was moved while it was switched off has moved.
  uint64_t stamp = b.transform->changeStamp();
  if (ColliderAccess::hasBaseline(c) && stamp != ColliderAccess::seenStamp(c)) ColliderAccess::moved(c) = true;
  b.moved = ColliderAccess::moved(c);
  ColliderAccess::seenStamp(c) = stamp;

  im.Join(b);
  ColliderAccess::ComputeShape(c, b.shape);
  im.AddToTree(b);
  b.index = im.bodies.size();
  im.bodies.push_back(std::move(owned));
  ColliderAccess::body(c) = &b;
  ColliderAccess::world(c) = this;
  // The next sync takes the resting place of the new collider as its baseline.
  im.MarkStale(b);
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
  im.Unlist(*b);
  im.Leave(*b);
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
    impl_->MarkStale(*b);
  }
}

void PhysicsWorld::TriggerFlagChanged(Collider& c) {
  PhysicsBody* b = ColliderAccess::body(c);
  if (!b) return;
  // The body changes trees, and its pairs are found anew.
  Fresh(*b);
  impl_->TakeFromTree(*b);
  b->trigger = c.isTrigger();
  impl_->AddToTree(*b);
  Impl::Changed(*b->group);
}

void PhysicsWorld::SyncTransforms() {
  Impl& im = *impl_;
  // Colliders carried by a transform that started to move on its own leave their
  // group first, so that the groups below hold only what rides rigidly.
  while (!im.ownChanged.empty()) {
    im.ownChanging.swap(im.ownChanged);
    for (Transform* t : im.ownChanging) {
      auto it = im.pathUsers.find(t);
      if (it == im.pathUsers.end()) continue;
      const std::vector<PhysicsBody*> carried = it->second;
      for (PhysicsBody* b : carried) im.Rejoin(*b);
    }
    im.ownChanging.clear();
  }
  // Bodies are taken off the lists one by one: nothing here moves a transform, but
  // the lists stay consistent whatever a pose update does.
  while (!im.stale.empty()) {
    PhysicsBody& b = *im.stale.back();
    im.stale.pop_back();
    b.staleIndex = -1;
    Collider& c = *b.collider;
    const uint64_t stamp = b.transform->changeStamp();
    uint64_t& seen = ColliderAccess::seenStamp(c);
    bool update = b.shapeDirty;
    if (stamp != seen) {
      if (ColliderAccess::hasBaseline(c)) ColliderAccess::moved(c) = b.moved = true;
      seen = stamp;
      update = true;
    }
    if (update) {
      ColliderAccess::ComputeShape(c, b.shape);
      b.shapeEpoch = b.group->epoch;
      im.PlaceObject(b, true);
      Impl::Changed(*b.group);
    }
    b.shapeDirty = false;
    ColliderAccess::hasBaseline(c) = true;
  }
  while (!im.staleGroups.empty()) {
    // A fleet's groups and anchors lie all over the heap: ask for them a few ahead.
    const size_t n = im.staleGroups.size();
    if (n > kGroupsAhead) Prefetch(im.staleGroups[n - 1 - kGroupsAhead], 128);
    if (n > kGroupsAhead / 2) {
      if (const Transform* a = im.staleGroups[n - 1 - kGroupsAhead / 2]->anchor()) Prefetch(a, sizeof(Transform));
    }
    BodyGroup& g = *im.staleGroups.back();
    im.staleGroups.pop_back();
    g.staleIndex = -1;
    im.SyncGroup(g);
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
      Prefetch(ahead.ga, 128);
      Prefetch(ahead.gb, 128);
    }
    if (i + kPairsAhead / 2 < im.pairs.size()) {
      // A side whose group is not carried as one is read from its body.
      const Pair& ahead = im.pairs[i + kPairsAhead / 2];
      if (!ahead.ga->shared) Prefetch(&ahead.a->trigger, 128);
      if (!ahead.gb->shared) Prefetch(&ahead.b->trigger, 128);
    }
    Pair p = im.pairs[i];
    PhysicsBody* a = p.a;
    PhysicsBody* b = p.b;
    BodyGroup& ga = *p.ga;
    BodyGroup& gb = *p.gb;
    const bool carried = &ga == &gb && ga.shared;
    // Two members of a group carried as one keep what they last found: nothing
    // between them moved, and their shapes are left as they were.
    if (!carried || p.version != ga.version) {
      // The members of a group carried as one hold its boxes.
      const Vector3& aMin = ga.shared ? ga.treeMin : a->treeMin;
      const Vector3& aMax = ga.shared ? ga.treeMax : a->treeMax;
      const Vector3& bMin = gb.shared ? gb.treeMin : b->treeMin;
      const Vector3& bMax = gb.shared ? gb.treeMax : b->treeMax;
      // Pairs whose boxes have parted leave the list.
      if (!glm::all(glm::lessThanEqual(aMin, bMax)) || !glm::all(glm::lessThanEqual(bMin, aMax))) {
        im.pairKeys.erase(p.key);
        --a->pairCount;
        --b->pairCount;
        continue;
      }
      p.version = &ga == &gb ? ga.version : 0;
      p.touching = false;
      // Groups whose boxes are apart where they stand now do not make their members'
      // shapes to find that out.
      const bool apart = (ga.shared || gb.shared) && [&] {
        const Vector3 slack(kContactSlack);
        const Vector3 lo1 = ga.shared ? ga.worldMin : a->aabb.min(), hi1 = ga.shared ? ga.worldMax : a->aabb.max();
        const Vector3 lo2 = gb.shared ? gb.worldMin : b->aabb.min(), hi2 = gb.shared ? gb.worldMax : b->aabb.max();
        return !glm::all(glm::lessThanEqual(lo1 - slack, hi2)) || !glm::all(glm::lessThanEqual(lo2 - slack, hi1));
      }();
      if (!apart) {
        Fresh(*a);
        Fresh(*b);
      }
      // Two colliders that have never moved make no contact.
      if (!apart && (a->moved || b->moved)) {
        while (current < im.contacts.size() && im.contacts[current].key < p.key) ++current;
        const bool holds = current < im.contacts.size() && im.contacts[current].key == p.key;
        Bounds box = a->aabb;
        if (holds) box.extents += Vector3(kContactSlack);
        if (box.Intersects(b->aabb)) {
          p.touching = holds ? Grown(a->shape, kContactSlack).Overlaps(b->shape) : a->shape.Overlaps(b->shape);
          // Two members within rounding of touching are tried again each step until
          // they touch (a moved group's shapes come out a little different each time);
          // kept apart, or touching (which then holds within the slack), they stay so.
          if (!p.touching && &ga == &gb && Grown(a->shape, kContactSlack).Overlaps(b->shape)) p.version = 0;
        }
      }
    }
    im.pairs[kept++] = p;
    if (!p.touching) continue;
    if (layersMatter && Physics::GetIgnoreLayerCollision(a->gameObject->layer, b->gameObject->layer)) continue;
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
