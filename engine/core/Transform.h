#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy.
// World values are cached and recomputed only after a change up the parent chain. A
// change costs the same whatever hangs below: it marks only the changed transform,
// and a read finds out by comparing stamps up its parent chain (which costs nothing
// while no transform at all changed since the last read).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace zelv {

enum class Space { World, Self };

class Transform;

// Something that keeps a copy of a transform's world values (a collider's place in the
// physics world, a culling group's box) and wants to hear when they go stale, so that it
// refreshes only what moved instead of checking everything. It hears the first change
// of its transform or of one up the chain after it started watching or after the
// transform's `WatchAgain` (which a watcher calls as it takes the current values); later
// changes say nothing new, and it refreshes from the latest values. Reads in between
// (a script moving a car in several steps reads it between them) change nothing, so a
// moving car tells each of its watchers once however often it moves. A change walks
// down only the branches that hold watchers not yet told.
class TransformWatcher {
 public:
  TransformWatcher() = default;
  TransformWatcher(const TransformWatcher&) = delete;
  TransformWatcher& operator=(const TransformWatcher&) = delete;
  // Stops watching.
  virtual ~TransformWatcher();
  // The watched transform's world values changed (its own or a parent's).
  virtual void OnWatchedTransformChanged() = 0;
  Transform* watched() const { return watched_; }

 private:
  friend class Transform;
  Transform* watched_ = nullptr;
  TransformWatcher* next_ = nullptr;
};

// Hears the first own change (not one inherited from a parent) of each transform that
// asked to report it. The renderer keeps parts that never move relative to each other
// in one group, and learns this way when one of them starts to move on its own.
class TransformOwnChangeListener {
 public:
  virtual ~TransformOwnChangeListener() = default;
  virtual void OnFirstOwnChange(Transform& t) = 0;
};

// A transform's children, in the object memory beside the objects of its hierarchy
// (a change walks them, and a car's walk should not leave its car's pages).
using TransformList = std::vector<Transform*, ObjectMemory::Allocator<Transform*>>;

class Transform : public Component {
 public:
  ZELV_COMPONENT(Transform)
  Transform();
  ~Transform() override;

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Asks the processor to fetch what a world read looks at, ahead of a walk over many
  // scattered transforms (the culling of a thousand moving cars waits on memory).
  void PrefetchWorld() const {
    __builtin_prefetch(&checkedAt_);
    __builtin_prefetch(&world_);
    __builtin_prefetch(&localPosition_);
  }
  // Keeps the world position, rotation and scale by default.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const TransformList& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  // A descendant by name, or by path of names joined with "/".
  Transform* Find(const std::string& path) const;
  Transform* root() const;
  bool IsChildOf(const Transform* other) const;
  // The names from the top level down to this object joined with "/".
  std::string HierarchyPath() const;

  // Local values.
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& degrees);
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

  // World values.
  Vector3 position() const;
  void SetPosition(const Vector3& p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& degrees);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vec3::forward; }
  Vector3 up() const { return rotation() * Vec3::up; }
  Vector3 right() const { return rotation() * Vec3::right; }

  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;
  Vector3 InverseTransformVector(const Vector3& v) const;

  void Translate(const Vector3& delta, Space space = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
  void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
  // Turns about `axis` through the world point `point`.
  void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
  // Turns so that forward points at the target; a zero direction keeps the rotation
  // the identity look gives.
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vec3::up);
  void LookAt(const Transform* target, const Vector3& worldUp = Vec3::up);

  // Grows whenever the world transform may have changed; consumers (physics,
  // renderer) compare it with the value they saw last.
  uint64_t changeStamp() const {
    UpdateCache();
    return worldStamp_;
  }
  // Grows whenever any transform changes; lets consumers skip a scan of their
  // transforms when nothing moved since they last looked.
  static uint64_t globalChangeStamp() { return globalChangeStamp_; }
  // Grows whenever a transform gets a new parent or a new place among its siblings (the
  // interface draws in hierarchy order and learns of a reordered window this way).
  static uint64_t orderStamp() { return orderStamp_; }

  // Translation, rotation and scale as one matrix (to the parent's space).
  Matrix4x4 localMatrix() const;

  // Whether the transform's own values changed while it was asked to report that.
  bool movesOnItsOwn() const { return movesOnItsOwn_; }
  // The next own change (a set value or a new parent) is reported once to the world's
  // TransformOwnChangeListener and marks the transform as moving on its own.
  void ReportNextOwnChange() { reportOwnChange_ = true; }
  // Whether a report is still waiting (no own change since it was asked for).
  bool reportsNextOwnChange() const { return reportOwnChange_; }
  // Counts the transform as still again (after it stood still for a while).
  void ForgetOwnMoves() { movesOnItsOwn_ = false; }

  // A watcher watches one transform at a time; watching another moves it there.
  void AddWatcher(TransformWatcher* w);
  void RemoveWatcher(TransformWatcher* w);
  // The watchers of this transform hear its next change again (their own or one up
  // the chain). Call it before taking the world values, so nothing slips in between.
  void WatchAgain() {
    // Not told since the last call: nothing above skips this branch either.
    if (!ownTold_) return;
    ownTold_ = false;
    ForgetTellingAbove();
  }

 protected:
  bool isTransform() const override { return true; }

 private:
  friend class GameObject;
  friend class World;
  void MarkDirty();
  void NotifyWatchers();
  void AddChild(Transform* c);
  void RemoveChild(Transform* c);
  // Adds or takes `n` watchers to this transform's count and its ancestors'.
  void CountWatchers(uint32_t n, bool add);
  void UpdateCache() const;
  void ForgetTellingAbove();

  // What a change and a read look at first, together.
  Transform* parent_ = nullptr;
  TransformWatcher* watchers_ = nullptr;
  mutable uint64_t checkedAt_ = 0;      // globalChangeStamp_ when world_ was last found current
  mutable uint64_t worldStamp_ = 0;     // when world_ was last recomputed (a tick)
  mutable uint64_t parentStampSeen_ = 0;  // the parent's worldStamp_ world_ was made from
  // Watchers on this transform and below, and the children that have some below them.
  uint32_t watchersBelow_ = 0;
  mutable bool localDirty_ = true;      // own values changed since the last recompute
  // This transform's watchers were told of a change and did not ask to hear again.
  bool ownTold_ = false;
  // Every watcher below this transform (not at it) was told and did not ask again: a
  // change here need not walk down. Set below whenever set here.
  bool belowTold_ = false;
  bool reportOwnChange_ = false;
  bool movesOnItsOwn_ = false;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  mutable Matrix4x4 world_{1.0f};
  TransformList watchedChildren_;
  TransformList children_;
  static inline uint64_t globalChangeStamp_ = 1;
  static inline uint64_t orderStamp_ = 1;
  static inline uint64_t worldTick_ = 0;
};

}  // namespace zelv
