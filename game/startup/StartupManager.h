#pragma once
// How the app was opened: normally it plays the intro (skippable by a key, a click
// or a tap); opened to view a ".zelvrepaint" file it installs that file into the
// repaint library and shows the result panel instead.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "game/content/RepaintArchive.h"

namespace zelv {

template <class T>
class TypeBuilder;

class StartupManager : public Component {
 public:
  ZELV_COMPONENT(StartupManager)
  static void Reflect(TypeBuilder<StartupManager>& t);

  Ref<GameObject> introObject;
  Ref<GameObject> importMessageObject;
  Ref<Camera> camera;
  Ref<VideoPlayer> player;
  std::shared_ptr<VideoClip> clip;

  void Start() override;
  void Update() override;

  void HandleAndroidStartup();
  bool TryImportAddon(const std::string& filePath);
  void ShowImportMessage(bool success);
  void StartShowIntro();
  void Skip();
  void OnVideoFinished(VideoPlayer* finished);
  // Bound to the result panel's button: closes it and goes on as after the intro.
  void CloseImportMessage();

  // The launch is handled once a process: coming back to the first scene from a map
  // neither replays the intro nor imports the handed-over file again.
  static bool launchHandled();
  static void ResetForTests();

  // What the last import refused, for the panel's details.
  const RepaintArchiveResult& lastImport() const { return lastImport_; }

 private:
  Task LocalizePanel(bool success);
  void FillPanel(bool success, bool localized);
  RepaintArchiveResult lastImport_;
};

}  // namespace zelv
