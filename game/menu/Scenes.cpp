/*
 * A press of the button works out a build index and hands the load to a task that runs on the fade
 * overlay, or on this component without one. The press sets loading_, and the task clears it only
 * after a failed load, so one button cannot start two changes.
 */
#include "game/menu/Scenes.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/loop/Time.h"
#include "engine/platform/Debug.h"
#include "game/menu/SceneLoading.h"
#include "game/ui/Fade.h"

namespace zelv {

void Scenes::Reflect(TypeBuilder<Scenes>& t) {
  t.Field("_sceneNumber", &Scenes::_sceneNumber)
      .Field("waitTimer", &Scenes::waitTimer)
      .Field("LoadindIndicator", &Scenes::LoadindIndicator)
      .Field("map", &Scenes::map)
      .Field("nextSceneIsMenu", &Scenes::nextSceneIsMenu)
      .Method("NextScene", &Scenes::NextScene);
}

void Scenes::NextScene() {
  // A double click, or a second button of the same screen, would start a second load
  // over the first.
  if (loading_ || SceneChangeUnderWay()) return;
  // The dropdown's index is an offset: with _sceneNumber 2 and map at value 1 the target is 3.
  const int32_t target = _sceneNumber + (map ? map->value() : 0);
  if (nextSceneIsMenu) {
    Debug::Log("Выход в меню");
  } else if (map) {
    Debug::Log("Переход на сцену: " + SceneFileName(target));
  }
  // Must come before the task starts: in a paused game its timed wait would never end.
  Time::SetTimeScale(1);
  if (LoadindIndicator) LoadindIndicator->SetActive(true);
  loading_ = true;
  Fade* fade = FindObjectOfType<Fade>(true);
  StartSceneChange(this, fade, LoadScene(Ref<Scenes>(this), fade, target));
}

Task Scenes::LoadScene(Ref<Scenes> self, Ref<Fade> fade, int32_t buildIndex) {
  SceneLoadResult result;
  co_await FadeAndLoad(fade, self->LoadindIndicator, self->waitTimer, buildIndex, &result);
  // self is tested again because the component may be gone after the wait.
  if (result.failed && self) self->loading_ = false;
}

}  // namespace zelv
