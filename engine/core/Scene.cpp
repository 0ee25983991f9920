#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace zelv {

GameObject* Scene::Find(const std::string& path) const {
  size_t slash = path.find('/');
  std::string top = path.substr(0, slash);
  for (GameObject* g : roots_) {
    if (g->name != top) continue;
    if (slash == std::string::npos) return g;
    if (Transform* t = g->transform()->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

void Scene::AddRoot(GameObject* g) {
  if (g->rootOf_ == this) return;
  roots_.push_back(g);
  g->rootOf_ = this;
}

void Scene::RemoveRoot(GameObject* g) {
  if (g->rootOf_ != this) return;
  auto it = std::find(roots_.begin(), roots_.end(), g);
  if (it != roots_.end()) roots_.erase(it);
  g->rootOf_ = nullptr;
}

void Scene::MoveRoot(GameObject* g, int index) {
  RemoveRoot(g);
  index = std::clamp(index, 0, static_cast<int>(roots_.size()));
  roots_.insert(roots_.begin() + index, g);
  g->rootOf_ = this;
}

}  // namespace zelv
