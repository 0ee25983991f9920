/*
 * Polls the keyboard once per frame and shows the matching window; nothing here hides one again,
 * and an unset reference only skips its own step.
 */
#include "game/fleet/SpawnerUI.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "game/fleet/SaveLoadManager.h"

namespace zelv {

void SpawnerUI::Reflect(TypeBuilder<SpawnerUI>& t) {
  t.Field("spawnerWindow", &SpawnerUI::spawnerWindow)
      .Field("routesMenu", &SpawnerUI::routesMenu)
      .Field("saveLoadWindow", &SpawnerUI::saveLoadWindow)
      .Field("saveLoadManager", &SpawnerUI::saveLoadManager)
      .Method("OpenSaveLoad", &SpawnerUI::OpenSaveLoad);
}

void SpawnerUI::Update() {
  if (Input::GetKeyDown(KeyCode::R) && spawnerWindow) spawnerWindow->SetActive(true);
  if (Input::GetKeyDown(KeyCode::E) && routesMenu) routesMenu->SetActive(true);
  if (Input::GetKeyDown(KeyCode::F5)) OpenSaveLoad();
}

void SpawnerUI::OpenSaveLoad() {
  // The window and the manager are checked separately, so either one still does its part when the
  // other is unset.
  if (saveLoadWindow) saveLoadWindow->SetActive(true);
  if (SaveLoadManager* m = saveLoadManager.get()) m->InitializeSaveSystem();
}

}  // namespace zelv
