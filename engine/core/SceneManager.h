#pragma once
// The build list of scenes and scene loading. A load replaces the active scene;
// objects marked to survive scene loads stay. Inside a frame a load happens at the
// end of that frame; outside a frame (start-up, tests) it happens at once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zelv {

class Scene;

struct SceneEntry {
  std::string name;
  std::string path;  // scene file, when the scene comes from a file
  // Fills the freshly created scene; returns false (after logging why) on failure.
  std::function<bool(Scene&)> build;
};

class AsyncOperation {
 public:
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
  bool failed = false;
};

class SceneManager {
 public:
  static void SetBuildList(std::vector<SceneEntry> entries);
  static void AddToBuildList(SceneEntry entry);
  static int sceneCountInBuildSettings();
  static const SceneEntry* GetBuildEntry(int index);
  static int GetBuildIndex(const std::string& name);  // -1 if absent

  static void LoadScene(int buildIndex);
  static void LoadScene(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

  static Scene& GetActiveScene();
  // True when the last load could not build its scene.
  static bool lastLoadFailed();

  // Builds scenes that have a path but no build function (the scene file reader).
  static void SetFileSceneBuilder(std::function<bool(Scene&, const std::string& path)> builder);
};

}  // namespace zelv
