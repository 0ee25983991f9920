#include "game/menu/SceneLoading.h"

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Debug.h"
#include "game/ui/Fade.h"

namespace zelv {

void FadeOut(Fade* fade) {
  if (!fade) return;
  // The overlay may sit inactive until a scene change needs it.
  fade->gameObject()->SetActive(true);
  fade->SetAnimState("In", false);
  fade->SetAnimState("Out", true);
}

void FadeBackIn(Fade* fade) {
  if (!fade) return;
  fade->SetAnimState("Out", false);
  fade->SetAnimState("In", true);
}

TaskHandle StartSceneChange(Component* owner, Fade* fade, Task task) {
  FadeOut(fade);
  Component* runner = (fade && fade->isActiveAndEnabled()) ? static_cast<Component*>(fade) : owner;
  return runner->StartCoroutine(std::move(task), "SceneChange");
}

std::string SceneFileName(int32_t buildIndex) {
  const SceneEntry* e = SceneManager::GetBuildEntry(buildIndex);
  if (!e) return {};
  if (e->path.empty()) return e->name;
  return std::filesystem::path(e->path).stem().string();
}

namespace {

int g_sceneChanges = 0;

// Lives in the frame of a scene change task, so the count drops however the task
// ends: finished, stopped, or removed with its scene.
struct SceneChangeMark {
  SceneChangeMark() { ++g_sceneChanges; }
  ~SceneChangeMark() { --g_sceneChanges; }
  SceneChangeMark(const SceneChangeMark&) = delete;
  SceneChangeMark& operator=(const SceneChangeMark&) = delete;
};

Task AwaitLoad(std::shared_ptr<AsyncOperation> op, Ref<Fade> fade, Ref<GameObject> indicator, SceneLoadResult* result,
               std::string what) {
  // A named local, not a lambda with owning captures in the co_await operand.
  AsyncOperation* raw = op.get();
  co_await WaitUntil([raw] { return raw->isDone; });
  if (raw->failed) {
    // The scene we are in is still there (the load never began): bring it back.
    Debug::LogError("Не удалось загрузить сцену " + what);
    FadeBackIn(fade.get());
    if (indicator) indicator->SetActive(false);
    if (result) result->failed = true;
  }
}

}  // namespace

bool SceneChangeUnderWay() { return g_sceneChanges > 0; }

Task FadeAndLoad(Ref<Fade> fade, Ref<GameObject> indicator, float waitSeconds, int32_t buildIndex,
                 SceneLoadResult* result) {
  SceneChangeMark mark;
  FadeOut(fade.get());
  co_await WaitForSeconds(waitSeconds);
  co_await AwaitLoad(SceneManager::LoadSceneAsync(buildIndex), fade, indicator, result,
                     "с номером " + std::to_string(buildIndex));
}

Task FadeAndLoad(Ref<Fade> fade, Ref<GameObject> indicator, float waitSeconds, std::string sceneName,
                 SceneLoadResult* result) {
  SceneChangeMark mark;
  const std::string name = std::move(sceneName);
  FadeOut(fade.get());
  co_await WaitForSeconds(waitSeconds);
  co_await AwaitLoad(SceneManager::LoadSceneAsync(name), fade, indicator, result, "'" + name + "'");
}

}  // namespace zelv
