#include "game/menu/PauseMenu.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/loop/Time.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "game/menu/SceneLoading.h"
#include "game/ui/Fade.h"
#include "game/vehicle/InMapSpeedometers.h"

namespace zelv {

void PauseMenu::Reflect(TypeBuilder<PauseMenu>& t) {
  t.Field("GameIsPaused", &PauseMenu::GameIsPaused)
      .Field("inGameUI", &PauseMenu::inGameUI)
      .Field("pauseMenuUI", &PauseMenu::pauseMenuUI)
      .Field("loading", &PauseMenu::loading)
      .Field("speedometers", &PauseMenu::speedometers)
      .Method("Pause", &PauseMenu::Pause)
      .Method("Resume", &PauseMenu::Resume)
      .Method("RestartScene", &PauseMenu::RestartScene)
      .Method("ExitGame", &PauseMenu::ExitGame)
      .Method("ReloadList", &PauseMenu::ReloadList);
}

void PauseMenu::Awake() { Time::SetTimeScale(1); }

void PauseMenu::OnEnable() {
  lifecycleListener_ = AppLifecycle::AddListener([this](bool away) {
    // Leaving mid-drive: the map waits in the pause menu, as if the player had opened it.
    if (away && !GameIsPaused && !restarting_ && !SceneChangeUnderWay()) Pause();
  });
}

void PauseMenu::OnDisable() {
  AppLifecycle::RemoveListener(lifecycleListener_);
  lifecycleListener_ = 0;
}

void PauseMenu::Start() {
  speedometers = FindObjectOfType<InMapSpeedometers>();
  RecordSources(false);
  StartCoroutine(HideLoading(), "HideLoading");
  Resume();
  // A map that finished loading while the app was away opens paused.
  if (AppLifecycle::inBackground()) Pause();
}

void PauseMenu::OnDestroy() {
  // Leaving the map while paused must not leave the next scene silent.
  if (GameIsPaused) AudioListener::SetPause(false);
}

Task PauseMenu::HideLoading() {
  co_await WaitForSeconds(3);
  if (loading) loading->SetActive(false);
}

void PauseMenu::Update() {
  // While the screen fades to another scene, the panels stay as they are.
  if (!SceneChangeUnderWay() && !restarting_) {
    if (Input::GetKeyDown(KeyCode::Escape) || VirtualInput::GetButtonDown("Pause")) {
      // The same key closes the menu again, as players expect of Escape and of the
      // back button on a phone.
      if (GameIsPaused) {
        Resume();
      } else {
        Pause();
      }
    }
  }
  if (Input::GetKeyDown(KeyCode::F1) && inGameUI && !GameIsPaused) inGameUI->SetActive(!inGameUI->activeSelf());
}

void PauseMenu::RecordSources(bool withVolumes) {
  allAudioSources.clear();
  initialAudioSourceVolumes.clear();
  pausedHere_.clear();
  for (AudioSource* s : FindObjectsOfType<AudioSource>()) {
    // Interface sounds are meant to go on in the pause menu (its clicks).
    if (s->ignoreListenerPause) continue;
    allAudioSources.emplace_back(s);
    initialAudioSourceVolumes.push_back(withVolumes ? s->volume : 0.0f);
    pausedHere_.push_back(false);
  }
}

void PauseMenu::Pause() {
  if (pauseMenuUI) pauseMenuUI->SetActive(true);
  if (inGameUI) inGameUI->SetActive(false);
  Time::SetTimeScale(0);
  GameIsPaused = true;
  RecordSources(true);
  for (size_t i = 0; i < allAudioSources.size(); ++i) {
    AudioSource* s = allAudioSources[i].get();
    if (s && s->isPlaying()) {
      s->Pause();
      pausedHere_[i] = true;
    }
  }
  // Sounds that start while the menu is open (a key held, a car spawned) wait too.
  AudioListener::SetPause(true);
}

void PauseMenu::Resume() {
  if (pauseMenuUI) pauseMenuUI->SetActive(false);
  if (inGameUI) inGameUI->SetActive(true);
  Time::SetTimeScale(1);
  GameIsPaused = false;
  AudioListener::SetPause(false);
  if (allAudioSources.empty()) return;
  bool woke = false;
  for (size_t i = 0; i < allAudioSources.size(); ++i) {
    AudioSource* s = allAudioSources[i].get();
    if (!s || !pausedHere_[i]) continue;
    // Every sound this pause held goes on, also one playing at volume 0 then: a
    // motor hum at a standstill must rise again when the car moves off.
    s->UnPause();
    pausedHere_[i] = false;
    woke = true;
  }
  if (woke && speedometers) speedometers->StartRoutine();
}

void PauseMenu::ReloadList() { RecordSources(false); }

void PauseMenu::RestartScene() {
  if (restarting_ || SceneChangeUnderWay()) return;
  restarting_ = true;
  Fade* fade = FindObjectOfType<Fade>(true);
  StartSceneChange(this, fade, Restart(Ref<PauseMenu>(this)));
}

Task PauseMenu::Restart(Ref<PauseMenu> self) {
  Debug::Log("Перезапуск сцены");
  Time::SetTimeScale(1);
  SceneLoadResult result;
  co_await FadeAndLoad(FindObjectOfType<Fade>(true), nullptr, 1.0f, SceneManager::GetActiveScene().name, &result);
  if (result.failed && self) self->restarting_ = false;
}

void PauseMenu::ExitGame() { Application::Quit(); }

}  // namespace zelv
