#pragma once
// The keys of the fleet windows: R opens the spawner window, E the routes menu, F5 the
// save and load window (which then lists the map's saves afresh).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace zelv {

template <class T>
class TypeBuilder;

class SaveLoadManager;

class SpawnerUI : public Component {
 public:
  ZELV_COMPONENT(SpawnerUI)
  static void Reflect(TypeBuilder<SpawnerUI>& t);
  Ref<GameObject> spawnerWindow;
  Ref<GameObject> routesMenu;
  Ref<GameObject> saveLoadWindow;
  Ref<SaveLoadManager> saveLoadManager;

  void Update() override;
  // Opens the save and load window with the saves listed afresh; also bound to its
  // on-screen button.
  void OpenSaveLoad();
};

}  // namespace zelv
