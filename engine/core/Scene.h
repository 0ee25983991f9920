#pragma once
// A loaded scene: its top-level objects in order.
#include <string>
#include <vector>

namespace zelv {

class GameObject;

class Scene {
 public:
  std::string name;
  std::string path;
  int buildIndex = -1;
  bool isLoaded = false;
  bool persistent = false;  // the scene of objects that survive scene loads

  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  // A top-level object by name, or a descendant by path "Top/Child/Leaf".
  GameObject* Find(const std::string& path) const;

  // Internal: maintained by transforms and the world.
  void AddRoot(GameObject* g);
  void RemoveRoot(GameObject* g);
  void MoveRoot(GameObject* g, int index);

 private:
  std::vector<GameObject*> roots_;
};

}  // namespace zelv
