#pragma once
// The scene change every menu button goes through: fade out, wait, load the scene
// asynchronously, and wait for the load. When the load fails to start (a build index
// outside the list) the screen fades back in, so the player is never left before a
// black screen; the caller then lets its button work again.
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/loop/Task.h"

namespace zelv {

class Component;
class Fade;
class GameObject;

struct SceneLoadResult {
  bool failed = false;
};

// `fade` and `indicator` may be null. The wait is in game time; a paused game
// (time scale 0) never reaches the load, so callers set the time scale first.
Task FadeAndLoad(Ref<Fade> fade, Ref<GameObject> indicator, float waitSeconds, int32_t buildIndex,
                 SceneLoadResult* result);
// The same, loading a scene by its name (the restart of the active scene).
Task FadeAndLoad(Ref<Fade> fade, Ref<GameObject> indicator, float waitSeconds, std::string sceneName,
                 SceneLoadResult* result);

// Starts a scene change task on the fade overlay, after fading out: the overlay stays
// active through the change, so closing the panel of the button that asked for it does
// not cancel the load halfway and leave the screen black. Without an overlay (or one
// that cannot be shown) the task runs on `owner`.
TaskHandle StartSceneChange(Component* owner, Fade* fade, Task task);

// True while a scene change runs anywhere (from its fade-out until the new scene
// replaces this one, or until a failed load has faded back in). Buttons and keys that
// would start another change, pause or resume the game wait for it.
bool SceneChangeUnderWay();

// Fades to black: activates the overlay and sets its flag "Out".
void FadeOut(Fade* fade);
// Back from black after a failed load: "Out" off, "In" on.
void FadeBackIn(Fade* fade);

// The file name of the scene at a build index, without folder and extension ("" when
// the index is not in the build list).
std::string SceneFileName(int32_t buildIndex);

}  // namespace zelv
