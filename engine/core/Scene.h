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

  // In order; valid until the next change of the scene's top-level objects.
  const std::vector<GameObject*>& GetRootGameObjects() const {
    Compact();
    return roots_;
  }
  int rootCount() const { return static_cast<int>(roots_.size() - holes_); }
  // A top-level object by name, or a descendant by path "Top/Child/Leaf".
  GameObject* Find(const std::string& path) const;

  // Internal: maintained by transforms and the world.
  void AddRoot(GameObject* g);
  void RemoveRoot(GameObject* g);
  void MoveRoot(GameObject* g, int index);

 private:
  // Closes up the places left by removed objects, keeping the order.
  void Compact() const;

  // A removed object leaves an empty place (each object knows its own), closed up the
  // next time the list is read: removing from the front one by one, as an unload does,
  // shifted the whole list every time and cost the square of the scene's size.
  mutable std::vector<GameObject*> roots_;
  mutable size_t holes_ = 0;
};

}  // namespace zelv
