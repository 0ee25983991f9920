/*
 * Keeps a scene's ordered list of top-level objects and finds objects by slash-separated path.
 * Each root knows its own slot, so RemoveRoot blanks that slot without shifting the others, and
 * holes_ counts the blanks. Compact closes them later, keeping the order.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace zelv {

GameObject* Scene::Find(const std::string& path) const {
  size_t slash = path.find('/');
  std::string top = path.substr(0, slash);
  for (GameObject* g : roots_) {
    if (!g || g->name != top) continue;
    if (slash == std::string::npos) return g;
    if (Transform* t = g->transform()->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

void Scene::AddRoot(GameObject* g) {
  if (g->rootOf_ == this) return;
  g->rootSlot_ = roots_.size();
  roots_.push_back(g);
  g->rootOf_ = this;
}

void Scene::RemoveRoot(GameObject* g) {
  if (g->rootOf_ != this) return;
  g->rootOf_ = nullptr;
  if (g->rootSlot_ >= roots_.size() || roots_[g->rootSlot_] != g) return;
  roots_[g->rootSlot_] = nullptr;
  ++holes_;
  while (!roots_.empty() && !roots_.back()) {
    roots_.pop_back();
    --holes_;
  }
}

void Scene::Compact() const {
  if (holes_ == 0) return;
  size_t kept = 0;
  for (GameObject* g : roots_) {
    if (!g) continue;
    g->rootSlot_ = kept;
    roots_[kept++] = g;
  }
  roots_.resize(kept);
  holes_ = 0;
}

// The index counts places after g itself is taken out: moving A to 1 in [A, B, C] first leaves [B,
// C], then gives [B, A, C].
void Scene::MoveRoot(GameObject* g, int index) {
  RemoveRoot(g);
  Compact();
  index = std::clamp(index, 0, static_cast<int>(roots_.size()));
  roots_.insert(roots_.begin() + index, g);
  for (size_t i = static_cast<size_t>(index); i < roots_.size(); ++i) roots_[i]->rootSlot_ = i;
  g->rootOf_ = this;
}

}  // namespace zelv
