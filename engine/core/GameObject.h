#pragma once
// A scene object: a name, a tag, a layer, an active flag, a transform and components.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace zelv {

class Scene;

class GameObject final : public Object {
 public:
  // Creates an active object in the active scene, or under `parent`.
  static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
  // The same with a transform of a derived kind (such as an interface rectangle).
  template <class TTransform>
  static GameObject* CreateWith(const std::string& name, Transform* parent = nullptr) {
    return CreateWithTransform(name, parent, std::make_unique<TTransform>());
  }
  static GameObject* CreateWithTransform(const std::string& name, Transform* parent,
                                         std::unique_ptr<Transform> transform);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // Sets the own active flags of several objects first and only then makes the calls
  // that follow (Awake, OnEnable...), in hierarchy order: every object of a freshly
  // read file is already active when the first of them wakes, so lookups made while
  // waking find them all.
  static void SetActiveTogether(const std::vector<std::pair<GameObject*, bool>>& objects);
  bool CompareTag(const std::string& t) const { return tag == t; }

  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    c->steps_ = StepFlagsOf<T>();
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // For factories that know the type only at run time (scene files).
  Component* AddComponent(std::unique_ptr<Component> c, StepFlags flags);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  // Self first, then up the parent chain.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (Transform* t = transform_; t; t = t->parent()) {
      GameObject* g = t->gameObject();
      if (!includeInactive && !g->activeInHierarchy()) continue;
      if (T* c = g->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  // Self first, then the descendants depth first in hierarchy order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitHierarchy(includeInactive, [&](GameObject* g) {
      found = g->GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitHierarchy(includeInactive, [&](GameObject* g) {
      for (auto& c : g->components_) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      }
      return true;
    });
    return out;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Depth-first walk in hierarchy order; the visitor returns false to stop.
  // Inactive objects (and their subtrees) are skipped unless includeInactive.
  template <class F>
  bool VisitHierarchy(bool includeInactive, F&& visit) const {
    GameObject* self = const_cast<GameObject*>(this);
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!visit(self)) return false;
    for (Transform* c : transform_->children()) {
      if (!c->gameObject()->VisitHierarchy(includeInactive, visit)) return false;
    }
    return true;
  }

  // Lookups over the loaded scenes.
  static GameObject* Find(const std::string& nameOrPath);  // active objects only
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

 private:
  friend class World;
  friend class Transform;
  friend class Scene;
  GameObject();
  void Attach(std::unique_ptr<Component> c);
  void SetSceneRecursive(Scene* s);
  void UpdateActiveInHierarchy();
  void PropagateActive(bool parentActive, std::vector<GameObject*>& changed);
  static void DeliverActivation(const std::vector<GameObject*>& changed);

  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  // The scene whose list of top-level objects holds this one, if any: adding a root
  // checks it instead of searching the list, which made building a scene of many
  // top-level objects cost the square of their number.
  Scene* rootOf_ = nullptr;
  size_t rootSlot_ = 0;  // its place in that list
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  std::vector<std::unique_ptr<Component>> components_;
  size_t storeIndex_ = 0;
};

// Component lookups that need the full GameObject.
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace zelv
