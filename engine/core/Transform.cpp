/*
 * Keeps a tree of local positions, rotations and scales, and works out world values only when they
 * are read. Setters store local values and end in MarkDirty, which raises a shared change stamp
 * without visiting children; readers go through UpdateCache, which climbs to the root and rebuilds
 * only what is out of date. Watchers are the push side: counts kept along each parent chain let a
 * change descend only into branches that hold watchers, and told marks keep it from repeating the
 * news until they are cleared. Relinking must therefore go through AddChild and RemoveChild, which
 * keep those counts right.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace zelv {

namespace {

// Translation, rotation and scale as one matrix, built directly (the same values as
// translate * rotate * scale, without the multiplications by identities).
Matrix4x4 LocalMatrix(const Vector3& p, const Quaternion& q, const Vector3& s) {
  // Needs a unit quaternion. Scaling the columns, not the rows, makes the scale act before the
  // rotation.
  const glm::mat3 r = glm::mat3_cast(q);
  Matrix4x4 m;
  m[0] = Vector4(r[0] * s.x, 0.0f);
  m[1] = Vector4(r[1] * s.y, 0.0f);
  m[2] = Vector4(r[2] * s.z, 0.0f);
  m[3] = Vector4(p, 1.0f);
  return m;
}

}  // namespace

Transform::Transform() = default;

Transform::~Transform() {
  // Watchers outliving their transform simply stop hearing.
  while (watchers_) {
    // Clearing watched_ matters: the watcher's own destructor follows it and would otherwise reach
    // a destroyed transform.
    TransformWatcher* w = watchers_;
    watchers_ = w->next_;
    w->watched_ = nullptr;
    w->next_ = nullptr;
  }
}

TransformWatcher::~TransformWatcher() {
  if (watched_) watched_->RemoveWatcher(this);
}

void Transform::AddWatcher(TransformWatcher* w) {
  if (w->watched_ == this) return;
  // The list link is stored in the watcher itself, so it can be in one transform's list at a time.
  if (w->watched_) w->watched_->RemoveWatcher(w);
  w->watched_ = this;
  w->next_ = watchers_;
  watchers_ = w;
  ownTold_ = false;  // the new watcher has not been told anything yet
  CountWatchers(1, true);
}

void Transform::RemoveWatcher(TransformWatcher* w) {
  // Walking the links rather than the nodes lets the head be unlinked like any other entry. A
  // watcher not found here leaves the counts untouched.
  for (TransformWatcher** p = &watchers_; *p; p = &(*p)->next_) {
    if (*p == w) {
      *p = w->next_;
      w->next_ = nullptr;
      w->watched_ = nullptr;
      CountWatchers(1, false);
      return;
    }
  }
}

// watchersBelow_ counts a transform's own watchers plus those of its whole subtree, and a child is
// in its parent's watchedChildren_ exactly while its count is above zero. A first watcher on B
// under A takes B from 0 to 1, which lists B in A, then raises A too; a second one takes B to 2
// and changes no list.
void Transform::CountWatchers(uint32_t n, bool add) {
  if (n == 0) return;
  for (Transform* t = this; t; t = t->parent_) {
    // Left set on an ancestor, this mark would stop NotifyWatchers there, before it reached the
    // new watcher.
    if (add) t->belowTold_ = false;  // a new watcher below has not been told anything yet
    const bool had = t->watchersBelow_ > 0;
    t->watchersBelow_ = add ? t->watchersBelow_ + n : t->watchersBelow_ - n;
    const bool has = t->watchersBelow_ > 0;
    if (had == has || !t->parent_) continue;
    auto& list = t->parent_->watchedChildren_;
    if (has) {
      list.push_back(t);
    } else {
      list.erase(std::find(list.begin(), list.end(), t));
    }
  }
}

void Transform::AddChild(Transform* c) {
  children_.push_back(c);
  c->parent_ = this;
  // A subtree brings its watchers along: with 3 in c, this transform and its ancestors each gain
  // 3. The child is listed here by hand because CountWatchers starts one level higher.
  if (c->watchersBelow_ > 0) {
    watchedChildren_.push_back(c);
    CountWatchers(c->watchersBelow_, true);
  }
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) throw std::out_of_range("Transform child out of bounds");
  return children_[index];
}

// Zero is also the answer for a transform without parent or scene, so it does not prove a first
// place.
int Transform::GetSiblingIndex() const {
  const TransformList* list = nullptr;
  std::vector<Transform*> rootsAsTransforms;
  if (parent_) {
    list = &parent_->children_;
  } else if (gameObject() && gameObject()->scene()) {
    const auto& roots = gameObject()->scene()->GetRootGameObjects();
    for (size_t i = 0; i < roots.size(); ++i) {
      if (roots[i] == gameObject()) return static_cast<int>(i);
    }
    return 0;
  }
  if (!list) return 0;
  auto it = std::find(list->begin(), list->end(), this);
  return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
  ++orderStamp_;
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::find(v.begin(), v.end(), this));
    // Clamped after the removal, so with 3 siblings an index of 5 becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
  } else if (gameObject() && gameObject()->scene()) {
    gameObject()->scene()->MoveRoot(gameObject(), index);
  }
}

// "Body/Cab" looks for "Body" among the direct children, then for "Cab" below it. The first child
// with a matching name is taken for good: if it has no "Cab", a second "Body" is not tried. An
// empty path looks for a child with an empty name.
Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      if (c->gameObject()->name == part) {
        next = c;
        break;
      }
    }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
  // Starts at the transform itself, so it counts as its own child; SetParent relies on this to
  // refuse parenting to itself.
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == other) return true;
  }
  return false;
}

std::string Transform::HierarchyPath() const {
  std::string path = gameObject()->name;
  for (const Transform* t = parent_; t; t = t->parent_) path = t->gameObject()->name + "/" + path;
  return path;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
  ++orderStamp_;
  Vector3 wp;
  Quaternion wr;
  Vector3 ws;
  // The world pose has to be read before the links change, since it is computed through the old
  // parent.
  if (worldPositionStays) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  GameObject* go = gameObject();
  Scene* oldScene = go->scene();
  if (parent_) {
    parent_->RemoveChild(this);
  } else if (oldScene) {
    oldScene->RemoveRoot(go);
  }
  parent_ = nullptr;
  if (newParent) {
    newParent->AddChild(this);
    go->SetSceneRecursive(parent_->gameObject()->scene());
  } else {
    // A transform without a new parent becomes a root of its own scene, or of the active scene if
    // it had none.
    Scene* target = oldScene ? oldScene : World::Get().activeScene();
    if (target) target->AddRoot(go);
    go->SetSceneRecursive(target);
  }
  if (worldPositionStays) {
    Quaternion pr = parent_ ? parent_->rotation() : Quat::identity();
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
    localRotation_ = glm::normalize(glm::inverse(pr) * wr);
    // World scale 2 under a parent scale of 4 gives 0.5; a zero parent axis gives 0 instead of
    // dividing by zero.
    localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
    localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
  }
  // Needed even when the local values were kept, because the same values under another parent give
  // another world matrix.
  MarkDirty();
  go->UpdateActiveInHierarchy();
}

void Transform::RemoveChild(Transform* c) {
  auto it = std::find(children_.begin(), children_.end(), c);
  if (it == children_.end()) return;
  children_.erase(it);
  // Undoes the counting of AddChild. The child ends up in no list, so the caller has to place it
  // again.
  if (c->watchersBelow_ > 0) {
    watchedChildren_.erase(std::find(watchedChildren_.begin(), watchedChildren_.end(), c));
    CountWatchers(c->watchersBelow_, false);
  }
  c->parent_ = nullptr;
}

Matrix4x4 Transform::localMatrix() const { return LocalMatrix(localPosition_, localRotation_, localScale_); }

void Transform::MarkDirty() {
  ++globalChangeStamp_;
  localDirty_ = true;
  if (reportOwnChange_) {
    // Cleared before the listeners run, so a listener that changes this transform does not set off
    // a second report.
    reportOwnChange_ = false;
    movesOnItsOwn_ = true;
    World& w = World::Get();
    if (TransformOwnChangeListener* l = w.transformOwnChangeListener()) l->OnFirstOwnChange(*this);
    if (TransformOwnChangeListener* l = w.physicsOwnChangeListener()) l->OnFirstOwnChange(*this);
  }
  // Comes after the dirty marks, so a watcher reading world values from its call gets the new
  // ones.
  if (watchersBelow_ > 0) NotifyWatchers();
}

void Transform::NotifyWatchers() {
  // Both marks are set before the calls: a watcher that refreshes from its call (and
  // so asks to hear again) clears them again.
  if (!ownTold_) {
    ownTold_ = true;
    // A watcher may stop watching from its call; it is unlinked then, so step first.
    for (TransformWatcher* w = watchers_; w;) {
      TransformWatcher* next = w->next_;
      w->OnWatchedTransformChanged();
      w = next;
    }
  }
  if (belowTold_) return;
  belowTold_ = true;
  // The size and entries are read afresh on each step, as a watcher's call may change this list.
  for (size_t i = 0; i < watchedChildren_.size(); ++i) watchedChildren_[i]->NotifyWatchers();
}

// Lets later changes above reach this transform again; its own marks are left alone.
void Transform::ForgetTellingAbove() {
  // Whatever is told above is told below too, so the walk ends at the first
  // transform that would walk down anyway.
  for (Transform* p = parent_; p && p->belowTold_; p = p->parent_) p->belowTold_ = false;
}

// Parents are brought up to date first. When something unrelated moved, the chain is climbed once
// but no matrix is rebuilt, and checkedAt_ makes further reads cost one comparison until the next
// change.
void Transform::UpdateCache() const {
  // Nothing anywhere changed since this transform was last found current.
  if (checkedAt_ == globalChangeStamp_) return;
  if (parent_) {
    parent_->UpdateCache();
    if (localDirty_ || parentStampSeen_ != parent_->worldStamp_) {
      world_ = parent_->world_ * LocalMatrix(localPosition_, localRotation_, localScale_);
      // Kept apart from the matrix, whose axes also carry scale and so do not give the rotation
      // directly.
      worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
      parentStampSeen_ = parent_->worldStamp_;
      localDirty_ = false;
      // The new stamp is how children notice: theirs no longer matches parentStampSeen_, so they
      // rebuild on their next read.
      worldStamp_ = ++worldTick_;
    }
  } else if (localDirty_) {
    world_ = LocalMatrix(localPosition_, localRotation_, localScale_);
    worldRotation_ = localRotation_;
    localDirty_ = false;
    worldStamp_ = ++worldTick_;
  }
  checkedAt_ = globalChangeStamp_;
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  // Normalized because the matrix conversion assumes unit length, and repeated products drift away
  // from it.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkDirty();
}
Vector3 Transform::localEulerAngles() const { return Quat::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(Quat::Euler(d)); }
// One MarkDirty covers both values, so watchers never see the new position with the old rotation.
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  UpdateCache();
  return world_;
}
Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
  const Matrix4x4& m = localToWorldMatrix();
  return Vector3(m[3]);
}

void Transform::SetPosition(const Vector3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}

Quaternion Transform::rotation() const {
  UpdateCache();
  return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
  // World rotation is parent times local, so the local one is the parent's inverse times the
  // wanted rotation.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
  MarkDirty();
}

Vector3 Transform::eulerAngles() const { return Quat::EulerAngles(rotation()); }
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(Quat::Euler(d)); }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
  MarkDirty();
}

// Multiplies scales axis by axis and ignores rotations, so under a rotated, unevenly scaled chain
// it only approximates what the matrix does.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
  return s;
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1)); }
// Needs an invertible world matrix, so no scale axis on the way to the root may be zero.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1));
}
// Rotation only, so the length is kept. TransformVector also applies scale, and its w of 0 leaves
// out the translation that TransformPoint includes.
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0)); }
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
  return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(v, 0));
}

void Transform::Translate(const Vector3& delta, Space space) {
  if (space == Space::World) {
    SetPosition(position() + delta);
  } else {
    // The delta follows the transform's own axes but not its scale: a length of 1 moves it by 1
    // even at scale 2.
    SetPosition(position() + TransformDirection(delta));
  }
}

void Transform::Rotate(const Vector3& e, Space space) {
  Quaternion q = Quat::Euler(e);
  if (space == Space::Self) {
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * Quat::AngleAxis(degrees, axis));
  } else {
    SetRotation(Quat::AngleAxis(degrees, axis) * rotation());
  }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
  Quaternion q = Quat::AngleAxis(degrees, axis);
  // Turns the offset from the point: at (7,0,0), 180 degrees about the y axis through (5,0,0)
  // takes offset (2,0,0) to (-2,0,0) and lands at (3,0,0). The orientation then gets the same
  // turn.
  Vector3 p = point + q * (position() - point);
  SetPositionAndRotation(p, q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  SetRotation(Quat::LookRotation(target - position(), worldUp));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
  // A null target leaves the rotation as it is.
  if (target) LookAt(target->position(), worldUp);
}

}  // namespace zelv
