/*
 * Builds scene objects, attaches components to them and carries active-state changes down the
 * hierarchy. A change runs in two passes: PropagateActive updates activeInHierarchy_ through the
 * subtree and collects the objects that changed, then DeliverActivation lets their components
 * catch up. The world owns the objects, and each object owns its components, with the transform
 * first among them. The static lookups search by name, path or tag.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace zelv {

GameObject::GameObject() = default;

GameObject::~GameObject() {
  // Components go before the transform, latest first.
  while (components_.size() > 1) components_.pop_back();
  // Only the transform is left, at index 0 where CreateWithTransform put it; the other components
  // hold raw pointers to it.
  components_.clear();
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  return CreateWithTransform(name, parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateWithTransform(const std::string& name, Transform* parent,
                                            std::unique_ptr<Transform> transform) {
  World& w = World::Get();
  std::unique_ptr<GameObject> owned(new GameObject());
  GameObject* g = w.AdoptObject(std::move(owned));
  g->name = name;
  // The transform doesn't go through Attach, so its links are set by hand, before the move below
  // empties the unique_ptr.
  g->transform_ = transform.get();
  transform->gameObject_ = g;
  transform->transform_ = transform.get();
  transform->steps_ = StepFlags{};
  g->components_.push_back(std::move(transform));
  if (parent) {
    g->transform_->parent_ = parent;
    parent->children_.push_back(g->transform_);
    g->scene_ = parent->gameObject()->scene();
    // A child made under an inactive parent starts inactive in the hierarchy, though its own flag
    // is on.
    g->activeInHierarchy_ = parent->gameObject()->activeInHierarchy();
  } else {
    g->scene_ = w.activeScene();
    if (g->scene_) g->scene_->AddRoot(g);
    g->activeInHierarchy_ = true;
  }
  // Marks the transform as already awoken and started, since it takes no part in the lifecycle
  // calls.
  g->transform_->awoken_ = true;
  g->transform_->enabledDelivered_ = g->activeInHierarchy_;
  g->transform_->started_ = true;
  return g;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c, StepFlags flags) {
  c->steps_ = flags;
  Component* raw = c.get();
  Attach(std::move(c));
  return raw;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  raw->transform_ = transform_;
  components_.push_back(std::move(c));
  // The owner and transform links must be in place by now, and registration comes before waking,
  // because Awake may run inside UpdateEnabledState. On an inactive object Awake waits for the
  // first activation.
  World::Get().RegisterComponent(raw);
  if (activeInHierarchy_) raw->UpdateEnabledState();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy();
}

void GameObject::UpdateActiveInHierarchy() {
  Transform* p = transform_->parent();
  bool parentActive = p ? p->gameObject()->activeInHierarchy() : true;
  std::vector<GameObject*> changed;
  PropagateActive(parentActive, changed);
  DeliverActivation(changed);
}

void GameObject::SetActiveTogether(const std::vector<std::pair<GameObject*, bool>>& objects) {
  for (auto& [g, active] : objects) g->activeSelf_ = active;
  std::vector<GameObject*> changed;
  // Order in the list doesn't matter for the flags. With parent and child both switched on, a
  // child listed first finds its parent still inactive and changes nothing; the parent's walk then
  // reaches it. Listed second, it is already switched, so it enters the changed list just once.
  for (auto& [g, active] : objects) {
    Transform* p = g->transform_->parent();
    g->PropagateActive(p ? p->gameObject()->activeInHierarchy() : true, changed);
  }
  DeliverActivation(changed);
}

void GameObject::DeliverActivation(const std::vector<GameObject*>& changed) {
  // All flags are set before any call, so OnEnable sees the final hierarchy state.
  for (GameObject* g : changed) {
    // Indexed, with the size read each time, because Awake or OnEnable may add components and
    // reallocate the vector.
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->isTransform()) {
        c->enabledDelivered_ = g->activeInHierarchy_;
        continue;
      }
      c->UpdateEnabledState();
      if (i >= g->components_.size()) break;
    }
  }
}

void GameObject::PropagateActive(bool parentActive, std::vector<GameObject*>& changed) {
  bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;  // nothing changes below either
  activeInHierarchy_ = now;
  changed.push_back(this);
  for (Transform* c : transform_->children()) c->gameObject()->PropagateActive(now, changed);
}

void GameObject::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (Transform* c : transform_->children()) c->gameObject()->SetSceneRecursive(s);
}

GameObject* GameObject::Find(const std::string& nameOrPath) {
  GameObject* found = nullptr;
  // A name holding a slash is treated as a path and never reaches the name comparison below. An
  // inactive match in one scene doesn't end the search of the others.
  if (nameOrPath.find('/') != std::string::npos) {
    for (Scene* s : World::Get().loadedScenes()) {
      if (GameObject* g = s->Find(nameOrPath); g && g->activeInHierarchy()) return g;
    }
    return nullptr;
  }
  World::Get().VisitObjects(false, [&](GameObject* g) {
    if (g->name == nameOrPath) found = g;
    return found == nullptr;
  });
  return found;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  GameObject* found = nullptr;
  World::Get().VisitObjects(false, [&](GameObject* g) {
    if (g->tag == tag) found = g;
    return found == nullptr;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  World::Get().VisitObjects(false, [&](GameObject* g) {
    if (g->tag == tag) out.push_back(g);
    return true;
  });
  return out;
}

}  // namespace zelv
