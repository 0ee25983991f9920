#include "engine/render/CullingGroups.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace zelv {

namespace {

constexpr uint32_t kLeafSize = 8;
// Renderers looked at by the sweep for changed meshes, each frame.
constexpr size_t kSweepPerFrame = 1024;
// Each group is checked for a part that stopped moving once in this many frames; after
// this many checks in a row without an own move, the part goes back to the group above.
constexpr size_t kStillCheckFrames = 30;
constexpr uint8_t kStillChecksToFold = 4;
// Groups in a leaf of the tree over the groups.
constexpr uint32_t kGroupsPerLeaf = 4;
// Queries with moves in the tree after which it is built again.
constexpr uint32_t kTreeAgeLimit = 600;

bool HasGeometry(const MeshRenderer& r) { return r.mesh && !r.mesh->triangles().empty(); }

// Node boxes are a hair larger than their renderers' so that rounding in the two ways
// to the world (the anchor's matrix times the path, or each renderer's own matrix)
// never leaves a renderer's own box sticking out of its node's.
Bounds Padded(Bounds b) {
  b.extents += glm::abs(b.extents) * 1e-4f + Vector3(1e-4f) + glm::abs(b.center) * 1e-6f;
  return b;
}

}  // namespace

struct CullingMember {
  MeshRenderer* renderer = nullptr;
  Bounds local;  // the mesh's box in the anchor's space
  Matrix4x4 path{1.0f};  // from the renderer's space to the anchor's
  const Mesh* mesh = nullptr;
  uint64_t meshVersion = 0;
};

struct CullingNode {
  Bounds local, world;
  uint64_t worldVersion = 0;
  uint32_t first = 0, count = 0;  // leaves: a range of `order`
  int left = -1, right = -1;
};

struct CullingGroup final : TransformWatcher {
  Transform* anchor = nullptr;
  size_t index = 0;  // in the owner's lists
  std::vector<CullingGroups::Top>* tops = nullptr;
  CullingGroups* owner = nullptr;
  std::vector<CullingMember> members;
  std::vector<uint32_t> order;  // member indices, leaf by leaf
  std::vector<CullingNode> nodes;
  void OnWatchedTransformChanged() override {
    (*tops)[index].moved = true;
    owner->MarkPending(index);
  }
  void MarkStale() {
    top().treeStale = true;
    owner->MarkPending(index);
  }
  CullingGroups::Top& top() { return (*tops)[index]; }

  void Refresh(CullingMember& m) {
    m.mesh = m.renderer->mesh.get();
    m.meshVersion = m.mesh ? m.mesh->version() : 0;
    m.local = m.mesh ? m.mesh->bounds().Transformed(m.path) : Bounds(Vector3(m.path[3]), Vector3(0));
  }

  int Build(uint32_t first, uint32_t count) {
    const int at = static_cast<int>(nodes.size());
    nodes.emplace_back();
    Bounds box = members[order[first]].local;
    Vector3 lo = box.center, hi = box.center;
    for (uint32_t i = first; i < first + count; ++i) {
      const Bounds& b = members[order[i]].local;
      box.Encapsulate(b);
      lo = glm::min(lo, b.center);
      hi = glm::max(hi, b.center);
    }
    nodes[static_cast<size_t>(at)].local = Padded(box);
    nodes[static_cast<size_t>(at)].first = first;
    nodes[static_cast<size_t>(at)].count = count;
    if (count <= kLeafSize) return at;
    const Vector3 spread = hi - lo;
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    const uint32_t half = count / 2;
    auto begin = order.begin() + first;
    std::nth_element(begin, begin + half, begin + count, [&](uint32_t a, uint32_t b) {
      return members[a].local.center[axis] < members[b].local.center[axis];
    });
    const int left = Build(first, half);
    const int right = Build(first + half, count - half);
    nodes[static_cast<size_t>(at)].left = left;
    nodes[static_cast<size_t>(at)].right = right;
    return at;
  }

  void Rebuild() {
    order.resize(members.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    nodes.clear();
    if (!members.empty()) Build(0, static_cast<uint32_t>(members.size()));
    CullingGroups::Top& t = top();
    t.treeStale = false;
    t.moved = true;
    t.rootLocal = nodes.empty() ? Bounds() : nodes[0].local;
    t.count = static_cast<uint32_t>(members.size());
  }
};

CullingGroups::CullingGroups() = default;

CullingGroups::~CullingGroups() {
  for (auto& g : groups_) {
    for (CullingMember& m : g->members) m.renderer->cullingGroup = nullptr;
  }
  for (MeshRenderer* r : waiting_) r->waitingIndex = -1;
}

size_t CullingGroups::rendererCount() const {
  size_t n = waiting_.size();
  for (const auto& g : groups_) n += g->members.size();
  return n;
}

void CullingGroups::Add(MeshRenderer* r) {
  if (r->cullingGroup || r->waitingIndex >= 0) return;
  if (HasGeometry(*r)) {
    Join(r);
  } else {
    r->waitingIndex = static_cast<int>(waiting_.size());
    waiting_.push_back(r);
  }
}

void CullingGroups::Remove(MeshRenderer* r) {
  if (r->cullingGroup) Leave(r);
  if (r->waitingIndex >= 0) {
    const size_t i = static_cast<size_t>(r->waitingIndex);
    waiting_[i] = waiting_.back();
    waiting_[i]->waitingIndex = static_cast<int>(i);
    waiting_.pop_back();
    r->waitingIndex = -1;
  }
}

CullingGroup& CullingGroups::GroupFor(Transform* anchor) {
  auto it = byAnchor_.find(anchor);
  if (it != byAnchor_.end()) return *it->second;
  auto owned = std::make_unique<CullingGroup>();
  CullingGroup& g = *owned;
  g.anchor = anchor;
  g.index = groups_.size();
  g.tops = &tops_;
  g.owner = this;
  tops_.emplace_back();
  tops_.back().anchor = anchor;
  anchor->AddWatcher(&g);
  groups_.push_back(std::move(owned));
  byAnchor_.emplace(anchor, &g);
  GroupAdded();
  return g;
}

void CullingGroups::Join(MeshRenderer* r) {
  Transform* t = r->transform();
  Transform* anchor = t;
  while (anchor->parent() && !anchor->movesOnItsOwn()) anchor = anchor->parent();
  CullingMember m;
  m.renderer = r;
  for (Transform* x = t; x != anchor; x = x->parent()) {
    m.path = x->localMatrix() * m.path;
    x->ReportNextOwnChange();
  }
  CullingGroup& g = GroupFor(anchor);
  g.Refresh(m);
  r->cullingGroup = &g;
  r->cullingSlot = static_cast<uint32_t>(g.members.size());
  g.members.push_back(m);
  g.MarkStale();
}

void CullingGroups::Leave(MeshRenderer* r) {
  CullingGroup& g = *r->cullingGroup;
  const uint32_t slot = r->cullingSlot;
  g.members[slot] = g.members.back();
  g.members[slot].renderer->cullingSlot = slot;
  g.members.pop_back();
  r->cullingGroup = nullptr;
  g.MarkStale();
  if (!g.members.empty()) return;
  byAnchor_.erase(g.anchor);
  const size_t i = g.index;
  if (g.index == sweepGroup_) sweepMember_ = 0;
  GroupRemoving(i);
  groups_[i] = std::move(groups_.back());
  groups_[i]->index = i;
  tops_[i] = tops_.back();
  groups_.pop_back();  // the group goes, and stops watching its anchor
  tops_.pop_back();
}

void CullingGroups::OnFirstOwnChange(Transform& t) {
  // An anchor asked again whether it still moves: it does, and nothing is to regroup.
  if (auto it = byAnchor_.find(&t); it != byAnchor_.end()) {
    it->second->top().stillChecks = 0;
    return;
  }
  startedMoving_.emplace_back(&t);
}

void CullingGroups::FoldStillParts() {
  if (groups_.empty()) return;
  size_t budget = std::max<size_t>(1, groups_.size() / kStillCheckFrames);
  std::vector<Transform*> fold;
  for (; budget > 0 && !groups_.empty(); --budget) {
    if (stillCheck_ >= groups_.size()) stillCheck_ = 0;
    CullingGroup& g = *groups_[stillCheck_++];
    Transform* a = g.anchor;
    if (!a->parent() || !a->movesOnItsOwn()) continue;  // the top of a hierarchy stays
    Top& t = g.top();
    if (!a->reportsNextOwnChange()) {
      a->ReportNextOwnChange();  // ask again; a report says it still moves
      t.stillChecks = 0;
      continue;
    }
    if (++t.stillChecks >= kStillChecksToFold) fold.push_back(a);
  }
  for (Transform* a : fold) {
    auto it = byAnchor_.find(a);
    if (it == byAnchor_.end()) continue;
    a->ForgetOwnMoves();
    std::vector<MeshRenderer*> members;
    for (const CullingMember& m : it->second->members) members.push_back(m.renderer);
    for (MeshRenderer* r : members) {
      Leave(r);
      Join(r);
    }
  }
}

void CullingGroups::Regroup(Transform& t) {
  // The renderers at and below `t` that are grouped above it join a group at `t` (or
  // below, where something else started to move as well).
  std::vector<MeshRenderer*> below = t.GetComponentsInChildren<MeshRenderer>(true);
  for (MeshRenderer* r : below) {
    CullingGroup* g = r->cullingGroup;
    if (!g || g->anchor == &t || !t.IsChildOf(g->anchor)) continue;
    Leave(r);
    Join(r);
  }
}

void CullingGroups::Update() {
  FoldStillParts();
  if (!startedMoving_.empty()) {
    std::vector<Ref<Transform>> moving;
    moving.swap(startedMoving_);
    for (const Ref<Transform>& t : moving) {
      if (Transform* x = t.get()) Regroup(*x);
    }
  }
  for (size_t i = 0; i < waiting_.size();) {
    MeshRenderer* r = waiting_[i];
    if (!HasGeometry(*r)) {
      ++i;
      continue;
    }
    Remove(r);
    Join(r);
  }
  // The sweep: a slice of the renderers, for meshes swapped or edited while out of view.
  size_t budget = std::min(kSweepPerFrame, rendererCount());
  while (budget > 0 && !groups_.empty()) {
    if (sweepGroup_ >= groups_.size()) sweepGroup_ = 0;
    CullingGroup& g = *groups_[sweepGroup_];
    for (; sweepMember_ < g.members.size() && budget > 0; ++sweepMember_, --budget) {
      CullingMember& m = g.members[sweepMember_];
      const Mesh* mesh = m.renderer->mesh.get();
      if (mesh != m.mesh || (mesh && mesh->version() != m.meshVersion)) {
        g.Refresh(m);
        g.MarkStale();
      }
    }
    if (sweepMember_ >= g.members.size()) {
      sweepMember_ = 0;
      ++sweepGroup_;
    }
  }
}

void CullingGroups::GroupAdded() {
  const size_t gi = groups_.size() - 1;
  inTree_.push_back(0);
  treeSlot_.push_back(static_cast<uint32_t>(loose_.size()));
  loose_.push_back(static_cast<uint32_t>(gi));
  MarkPending(gi);
}

void CullingGroups::GroupRemoving(size_t i) {
  const size_t last = groups_.size() - 1;
  if (inTree_[i]) {
    treeItems_[treeSlot_[i]] = -1;
    ++treeHoles_;
  } else {
    const uint32_t slot = treeSlot_[i];
    loose_[slot] = loose_.back();
    treeSlot_[loose_[slot]] = slot;
    loose_.pop_back();
  }
  if (i != last) {
    if (inTree_[last]) {
      treeItems_[treeSlot_[last]] = static_cast<int32_t>(i);
    } else {
      loose_[treeSlot_[last]] = static_cast<uint32_t>(i);
    }
    treeSlot_[i] = treeSlot_[last];
    inTree_[i] = inTree_[last];
  }
  treeSlot_.pop_back();
  inTree_.pop_back();
  pendingAll_ = true;
  refit_ = true;  // the counts of renderers below the nodes
}

void CullingGroups::Prepare() {
  bool treeMoved = false;
  auto look = [&](size_t gi) {
    Top& t = tops_[gi];
    t.pending = false;
    if (t.treeStale) groups_[gi]->Rebuild();
    if (!t.moved) return;
    t.moved = false;
    t.anchor->WatchAgain();
    ++t.version;
    t.rootWorld = Padded(t.rootLocal.Transformed(t.anchor->localToWorldMatrix()));
    if (inTree_[gi]) treeMoved = true;
  };
  // The anchors are scattered in memory: fetch each a few steps before it is read.
  constexpr size_t kAhead = 8;
  // Many groups to look at (a moving fleet): in the order of the lists rather than
  // scattered in the order they moved.
  if (pendingAll_ || pending_.size() * 4 > tops_.size()) {
    pendingAll_ = false;
    pending_.clear();
    for (size_t gi = 0; gi < tops_.size(); ++gi) {
      if (gi + kAhead < tops_.size() && tops_[gi + kAhead].moved) tops_[gi + kAhead].anchor->PrefetchWorld();
      look(gi);
    }
  } else {
    // Rebuilding a group's own tree marks nothing new, so the list stays as it is.
    for (size_t i = 0; i < pending_.size(); ++i) {
      if (i + kAhead < pending_.size()) tops_[pending_[i + kAhead]].anchor->PrefetchWorld();
      look(pending_[i]);
    }
    pending_.clear();
  }
  if (treeMoved) {
    refit_ = true;
    ++treeAge_;
  }
  const size_t inTree = treeItems_.size() - treeHoles_;
  if (loose_.size() > std::max<size_t>(16, inTree / 8) || treeHoles_ > std::max<size_t>(16, inTree / 4) ||
      (treeAge_ > kTreeAgeLimit && (treeHoles_ > 0 || !loose_.empty() || treeMoved))) {
    BuildTree();
  } else if (refit_) {
    RefitTree();
  }
}

void CullingGroups::BuildTree() {
  treeItems_.clear();
  treeNodes_.clear();
  loose_.clear();
  treeHoles_ = 0;
  treeAge_ = 0;
  const size_t n = tops_.size();
  for (size_t gi = 0; gi < n; ++gi) {
    treeItems_.push_back(static_cast<int32_t>(gi));
    inTree_[gi] = 1;
  }
  if (!treeItems_.empty()) BuildNode(0, static_cast<uint32_t>(treeItems_.size()));
  for (uint32_t i = 0; i < treeItems_.size(); ++i) treeSlot_[static_cast<size_t>(treeItems_[i])] = i;
  RefitTree();
}

int CullingGroups::BuildNode(uint32_t first, uint32_t count) {
  const int at = static_cast<int>(treeNodes_.size());
  treeNodes_.emplace_back();
  treeNodes_.back().first = first;
  treeNodes_.back().count = count;
  if (count <= kGroupsPerLeaf) return at;
  Vector3 lo = tops_[static_cast<size_t>(treeItems_[first])].rootWorld.center, hi = lo;
  for (uint32_t i = first; i < first + count; ++i) {
    const Vector3& c = tops_[static_cast<size_t>(treeItems_[i])].rootWorld.center;
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  const Vector3 spread = hi - lo;
  const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
  const uint32_t half = count / 2;
  auto begin = treeItems_.begin() + first;
  std::nth_element(begin, begin + half, begin + count, [&](int32_t a, int32_t b) {
    return tops_[static_cast<size_t>(a)].rootWorld.center[axis] < tops_[static_cast<size_t>(b)].rootWorld.center[axis];
  });
  const int left = BuildNode(first, half);
  const int right = BuildNode(first + half, count - half);
  treeNodes_[static_cast<size_t>(at)].left = left;
  treeNodes_[static_cast<size_t>(at)].right = right;
  return at;
}

void CullingGroups::RefitTree() {
  refit_ = false;
  // Children come after their parent: from the back, every child is done first.
  for (size_t n = treeNodes_.size(); n-- > 0;) {
    TreeNode& node = treeNodes_[n];
    bool any = false;
    auto add = [&](const Bounds& b) {
      if (!any) {
        node.box = b;
        any = true;
      } else {
        node.box.Encapsulate(b);
      }
    };
    node.renderers = 0;
    if (node.left < 0) {
      for (uint32_t i = node.first; i < node.first + node.count; ++i) {
        const int32_t gi = treeItems_[i];
        if (gi < 0) continue;
        const Top& t = tops_[static_cast<size_t>(gi)];
        add(t.rootWorld);
        node.renderers += t.count;
      }
    } else {
      for (int c : {node.left, node.right}) {
        const TreeNode& child = treeNodes_[static_cast<size_t>(c)];
        if (child.empty) continue;  // nothing left below it
        add(child.box);
        node.renderers += child.renderers;
      }
    }
    node.empty = !any;
  }
}

void CullingGroups::Query(const Frustum& frustum, std::vector<MeshRenderer*>& out, int& outside) {
  Prepare();
  // The tree says which groups may meet the view; they are then looked at in the order
  // of the lists (the order their objects were made in, and mostly lie in memory), not
  // in the tree's.
  hits_.assign((tops_.size() + 63) / 64, 0);
  auto hit = [&](size_t gi) { hits_[gi / 64] |= uint64_t{1} << (gi % 64); };
  if (!treeNodes_.empty()) {
    int stack[128];
    int depth = 0;
    stack[depth++] = 0;
    while (depth > 0) {
      const TreeNode& node = treeNodes_[static_cast<size_t>(stack[--depth])];
      if (node.empty) continue;
      if (!frustum.Meets(node.box)) {
        outside += static_cast<int>(node.renderers);
        continue;
      }
      if (node.left < 0) {
        for (uint32_t i = node.first; i < node.first + node.count; ++i) {
          if (treeItems_[i] >= 0) hit(static_cast<size_t>(treeItems_[i]));
        }
        continue;
      }
      stack[depth++] = node.right;
      stack[depth++] = node.left;
    }
  }
  for (uint32_t gi : loose_) hit(gi);
  for (size_t w = 0; w < hits_.size(); ++w) {
    for (uint64_t bits = hits_[w]; bits; bits &= bits - 1) {
      QueryGroup(w * 64 + static_cast<size_t>(__builtin_ctzll(bits)), frustum, out, outside);
    }
  }
}

void CullingGroups::QueryGroup(size_t gi, const Frustum& frustum, std::vector<MeshRenderer*>& out, int& outside) {
  int stack[64];
  // The group's own box first, from the compact list: a group out of view costs no
  // look at its nodes or renderers.
  Top& t = tops_[gi];
  if (!frustum.Meets(t.rootWorld)) {
    outside += static_cast<int>(t.count);
    return;
  }
  CullingGroup& g = *groups_[gi];
  const Matrix4x4* anchorMatrix = nullptr;
  int depth = 0;
  stack[depth++] = 0;
  while (depth > 0) {
    CullingNode& node = g.nodes[static_cast<size_t>(stack[--depth])];
    if (node.worldVersion != t.version) {
      if (!anchorMatrix) anchorMatrix = &g.anchor->localToWorldMatrix();
      node.world = Padded(node.local.Transformed(*anchorMatrix));
      node.worldVersion = t.version;
    }
    if (!frustum.Meets(node.world)) {
      outside += static_cast<int>(node.count);
      continue;
    }
    if (node.left < 0 || depth + 2 > 64) {
      for (uint32_t i = node.first; i < node.first + node.count; ++i) {
        CullingMember& m = g.members[g.order[i]];
        const Mesh* mesh = m.renderer->mesh.get();
        if (mesh != m.mesh || (mesh && mesh->version() != m.meshVersion)) {
          g.Refresh(m);
          g.MarkStale();  // the tree follows at the next query; the renderer is looked at now
        }
        out.push_back(m.renderer);
      }
      continue;
    }
    stack[depth++] = node.right;
    stack[depth++] = node.left;
  }
}

}  // namespace zelv
