/*
 * Offers scene listing and loading as static calls that keep no state of their own: the build
 * list, the active scene and the load requests all live in World. Loading by name first turns the
 * name into a build index and then takes the same path as loading by index, ending in
 * World::RequestSceneLoad.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/World.h"
#include "engine/platform/Debug.h"

namespace zelv {

void SceneManager::SetBuildList(std::vector<SceneEntry> entries) { World::Get().buildList() = std::move(entries); }

void SceneManager::AddToBuildList(SceneEntry entry) { World::Get().buildList().push_back(std::move(entry)); }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(World::Get().buildList().size()); }

const SceneEntry* SceneManager::GetBuildEntry(int index) {
  // The returned pointer points into the list itself, so adding entries or replacing the list can
  // leave it dangling.
  auto& list = World::Get().buildList();
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return &list[index];
}

int SceneManager::GetBuildIndex(const std::string& name) {
  auto& list = World::Get().buildList();
  // With duplicate names the first entry wins.
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void SceneManager::LoadScene(int buildIndex) { World::Get().RequestSceneLoad(buildIndex, nullptr, false); }

void SceneManager::LoadScene(const std::string& name) {
  int index = GetBuildIndex(name);
  if (index < 0) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it is not in the build list.");
    return;
  }
  LoadScene(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  World::Get().RequestSceneLoad(buildIndex, op, true);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  int index = GetBuildIndex(name);
  if (index < 0) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it is not in the build list.");
    // The caller still gets an operation, already done and failed, so code polling isDone finishes
    // instead of waiting on a request never made.
    auto op = std::make_shared<AsyncOperation>();
    op->failed = true;
    op->isDone = true;
    return op;
  }
  return LoadSceneAsync(index);
}

// Needs an active scene, as the pointer is dereferenced unchecked.
Scene& SceneManager::GetActiveScene() { return *World::Get().activeScene(); }

bool SceneManager::lastLoadFailed() { return World::Get().lastLoadFailed(); }

void SceneManager::SetFileSceneBuilder(std::function<bool(Scene&, const std::string&)> builder) {
  World::Get().fileSceneBuilder() = std::move(builder);
}

}  // namespace zelv
