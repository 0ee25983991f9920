#pragma once
// The pause menu of a map. Escape (or the on-screen "Pause" button) stops the game:
// time scale 0, so fixed steps and game-time waits stand still while the interface
// goes on; the game's sounds hold where they are. From the menu the player resumes,
// restarts the map or leaves to the main menu (a Scenes button). F1 hides and shows
// the driving interface without pausing. The app going to the background (or the
// window losing the focus) pauses through the same Pause, and the game stays paused
// when it comes back, until the player resumes.
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace zelv {

template <class T>
class TypeBuilder;

class InMapSpeedometers;

class PauseMenu : public Component {
 public:
  ZELV_COMPONENT(PauseMenu)
  static void Reflect(TypeBuilder<PauseMenu>& t);
  bool GameIsPaused = false;
  Ref<GameObject> inGameUI;
  Ref<GameObject> pauseMenuUI;
  Ref<GameObject> loading;  // the overlay shown while the map opens
  Ref<InMapSpeedometers> speedometers;
  std::vector<Ref<AudioSource>> allAudioSources;
  std::vector<float> initialAudioSourceVolumes;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void Pause();
  void Resume();
  void RestartScene();
  void ExitGame();
  // Forgets the paused sounds: after a saved fleet was spawned, the next Resume must
  // not wake sounds of cars that were never paused.
  void ReloadList();

 private:
  void RecordSources(bool withVolumes);
  Task HideLoading();
  static Task Restart(Ref<PauseMenu> self);
  // Which recorded sources this pause paused (they were playing).
  std::vector<bool> pausedHere_;
  bool restarting_ = false;
  int lifecycleListener_ = 0;
};

}  // namespace zelv
