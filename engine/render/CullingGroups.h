#pragma once
// The mesh renderers of a world, kept for culling in groups of parts that move as one.
//
// A group hangs from an anchor transform: the nearest transform at or above a
// renderer that moves on its own (a car body, a bogie, a turning wheel set, an opening
// door), or the top of its hierarchy when nothing above it ever moved. Each renderer's
// box in the anchor's space is fixed, so a group's boxes (a small tree over its
// renderers in the anchor's space) are carried to the world with the anchor's matrix
// only when the anchor moved, and a whole group out of view costs one box test: a
// fleet of a thousand cars, most of them far away, costs a few thousand box tests a
// view instead of a hundred thousand.
//
// The transforms between an anchor and its renderers are asked to report their first
// own change; the renderers below one that starts to move join a group of their own.
// A part that has stood still for a few seconds since (a door that opened and closed)
// goes back into the group above it.
// Meshes swapped or edited under a renderer are noticed when the renderer is looked at
// (in view), and by a sweep over a slice of all renderers every frame.
//
// The groups themselves sit in a tree of boxes over their world boxes, so that a view
// looks at the groups near it instead of all of them: what moves is carried up the tree
// (refitted) once a frame, and the tree is built again when many groups came or went,
// or every few seconds while things move (moving boxes drift apart in their nodes).
// Groups made since the last build are looked at one by one until the next.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Frustum.h"

namespace zelv {

class Mesh;
class MeshRenderer;
struct CullingGroup;

class CullingGroups final : public TransformOwnChangeListener {
 public:
  CullingGroups();
  ~CullingGroups() override;
  CullingGroups(const CullingGroups&) = delete;
  CullingGroups& operator=(const CullingGroups&) = delete;

  void Add(MeshRenderer* r);
  void Remove(MeshRenderer* r);

  // Regroups what started to move, takes in renderers that got a mesh, sweeps a slice
  // for changed meshes. Once a frame, before the queries.
  void Update();

  // Appends to `out` every renderer of the groups' tree nodes that meet the frustum
  // (the caller tests each renderer's own box); `outside` counts the renderers left
  // out with their nodes.
  void Query(const Frustum& frustum, std::vector<MeshRenderer*>& out, int& outside);

  size_t groupCount() const { return groups_.size(); }
  // Groups not yet in the tree (made since it was last built).
  size_t looseGroupCount() const { return loose_.size(); }
  size_t rendererCount() const;

  void OnFirstOwnChange(Transform& t) override;

  // What a query reads of every group, side by side in one list.
  struct Top {
    Transform* anchor = nullptr;
    Bounds rootLocal;  // the group's box in the anchor's space
    Bounds rootWorld;
    uint64_t version = 1;  // of the anchor's place; node boxes carry the one they were made at
    uint32_t count = 0;
    bool moved = true;
    bool treeStale = true;
    uint8_t stillChecks = 0;  // checks in a row that found the anchor not moved on its own
    bool pending = false;     // listed for the next query's look at moved and changed groups
  };
  // Lists the group at `gi` for the next query (it moved or its members changed).
  void MarkPending(size_t gi) {
    Top& t = tops_[gi];
    if (t.pending) return;
    t.pending = true;
    pending_.push_back(static_cast<uint32_t>(gi));
  }

 private:
  void Join(MeshRenderer* r);
  void Leave(MeshRenderer* r);
  CullingGroup& GroupFor(Transform* anchor);
  void Regroup(Transform& t);
  // Looks at a slice of the groups for parts that stopped moving.
  void FoldStillParts();
  // Brings the groups' world boxes and the tree over them up to date (before a query).
  void Prepare();
  void BuildTree();
  int BuildNode(uint32_t first, uint32_t count);
  void RefitTree();
  // The part of a query inside one group whose box meets the frustum.
  void QueryGroup(size_t gi, const Frustum& frustum, std::vector<MeshRenderer*>& out, int& outside);
  // A group was made at the end of the lists, or the one at `i` goes (the last one
  // taking its place).
  void GroupAdded();
  void GroupRemoving(size_t i);

  std::vector<std::unique_ptr<CullingGroup>> groups_;
  std::vector<Top> tops_;  // by group index
  std::unordered_map<const Transform*, CullingGroup*> byAnchor_;
  std::vector<MeshRenderer*> waiting_;  // enabled, but no mesh to bound yet
  std::vector<Ref<Transform>> startedMoving_;
  size_t sweepGroup_ = 0, sweepMember_ = 0;
  size_t stillCheck_ = 0;

  // The tree over the groups: nodes in build order (a parent before its children);
  // a leaf holds a range of `treeItems_`, group indices, -1 where a group left.
  struct TreeNode {
    Bounds box;
    int left = -1, right = -1;
    uint32_t first = 0, count = 0;
    uint32_t renderers = 0;  // in the groups below
    bool empty = false;      // every group below it went
  };
  std::vector<TreeNode> treeNodes_;
  std::vector<int32_t> treeItems_;
  std::vector<uint32_t> treeSlot_;  // by group index: its place in treeItems_ or in loose_
  std::vector<uint8_t> inTree_;     // by group index
  std::vector<uint32_t> loose_;     // group indices not in the tree
  size_t treeHoles_ = 0;
  uint32_t treeAge_ = 0;            // queries since the build in which a tree group moved
  bool refit_ = false;
  // Groups that moved or changed since the last query; all of them after a group went
  // (the indices shifted).
  std::vector<uint32_t> pending_;
  bool pendingAll_ = false;
  std::vector<uint64_t> hits_;  // by group index: may meet the view of the query under way
};

}  // namespace zelv
