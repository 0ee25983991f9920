/*
 * Decides what the first scene shows. Start handles the launch once per process: it either imports
 * a file handed over by the Android intent and fills a result panel, or plays the intro video.
 * Both ways lead to introObject being switched on, through Skip when the video ends, fails or is
 * interrupted, or through CloseImportMessage from the panel. lastImport_ carries the outcome of
 * the import from TryImportAddon to FillPanel.
 */
#include "game/startup/StartupManager.h"

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/platform/Android.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/ui/Text.h"
#include "game/content/RepaintsManager.h"
#include "game/localization/LocalizationManager.h"

namespace zelv {

namespace fs = std::filesystem;

void StartupManager::Reflect(TypeBuilder<StartupManager>& t) {
  t.Field("introObject", &StartupManager::introObject)
      .Field("importMessageObject", &StartupManager::importMessageObject)
      .Field("camera", &StartupManager::camera)
      .Field("clip", &StartupManager::clip)
      .Method("Skip", &StartupManager::Skip)
      .Method("CloseImportMessage", &StartupManager::CloseImportMessage);
}

namespace {

std::string LocalizedValue(const std::string& key) {
  return LocalizationManager::Instance()->GetLocalizedValue(key);
}

bool EndsWith(const std::string& s, const std::string& suffix) {
  // The size test comes first because the unsigned subtraction would wrap for a string shorter
  // than the suffix.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The panel's first text label (itself or a descendant), and a "Details" label if any.
Text* HeadlineOf(GameObject* panel) { return panel->GetComponentInChildren<Text>(true); }
Text* DetailsOf(GameObject* panel) {
  for (Text* t : panel->GetComponentsInChildren<Text>(true))
    if (t->gameObject()->name == "Details") return t;
  return nullptr;
}

}  // namespace

namespace {
// Kept outside the component so that it outlives the scene; a member would start as false again on
// each return.
bool g_launchHandled = false;
}

bool StartupManager::launchHandled() { return g_launchHandled; }
void StartupManager::ResetForTests() { g_launchHandled = false; }

void StartupManager::Start() {
  if (GameObject* g = importMessageObject.get()) g->SetActive(false);
  if (g_launchHandled) {
    // In spite of its name, this object is what follows the intro, so a return to the scene goes
    // straight to it.
    if (GameObject* g = introObject.get()) g->SetActive(true);
    return;
  }
  g_launchHandled = true;
  if (GameObject* g = introObject.get()) g->SetActive(false);
  HandleAndroidStartup();
}

void StartupManager::HandleAndroidStartup() {
  const AndroidIntent intent = Android::LaunchIntent();
  if (intent.action == Android::kActionView) {
    const std::string path = Android::CopyUriToCache(intent);
    if (!path.empty() && EndsWith(path, ".zelvrepaint")) {
      ShowImportMessage(TryImportAddon(path));
    } else {
      // An empty path is treated as a file that could not be copied and is logged with the
      // intent's data. A path with another ending gets only the second message. Both show the
      // failure panel, and the intro is not played.
      if (path.empty() && !intent.data.empty()) Debug::LogError("Файл не найден или не читается: " + intent.data);
      Debug::LogError("Не удалось импортировать файл или неподдерживаемый тип: " + path);
      ShowImportMessage(false);
    }
    return;
  }
  StartShowIntro();
}

bool StartupManager::TryImportAddon(const std::string& filePath) {
  const std::string data = fs::absolute(Application::persistentDataPath()).lexically_normal().string();
  lastImport_ = RepaintArchive::Install(filePath, data);
  RepaintsManager::ReportExtraction(lastImport_);
  if (lastImport_.ok) {
    Debug::Log("Перекраски установлены!");
    return true;
  }
  Debug::LogError("Не удалось установить перекраски: " + lastImport_.error);
  return false;
}

void StartupManager::ShowImportMessage(bool success) {
  GameObject* panel = importMessageObject.get();
  if (!panel) return;
  panel->SetActive(true);
  // The built-in texts go up at once, so the panel can be read while LocalizePanel waits to
  // replace them.
  FillPanel(success, false);
  // In the first scene the language table may still be on its way.
  StartCoroutine(LocalizePanel(success), "StartupManager.LocalizePanel");
}

void StartupManager::FillPanel(bool success, bool localized) {
  GameObject* panel = importMessageObject.get();
  if (!panel) return;
  if (Text* headline = HeadlineOf(panel)) {
    if (localized) headline->SetText(LocalizedValue(success ? "импортуспешен" : "импортнеудался"));
    else headline->SetText(success ? "Перекраски установлены!" : "Перекраски не установлены!");
  }
  Text* details = DetailsOf(panel);
  // If the first label is itself named "Details", it serves as the headline, and writing details
  // into it would wipe that out.
  if (!details || details == HeadlineOf(panel)) return;
  std::string lines;
  size_t shown = 0;
  for (const RepaintRefusedEntry& r : lastImport_.refused) {
    // Six refusals are listed and a seventh becomes an ellipsis: nine refused entries give six
    // lines and "…".
    if (shown == 6) {
      lines += "…\n";
      break;
    }
    std::string reason = localized ? LocalizedValue(RepaintArchive::ReasonKey(r.reason)) : RepaintArchive::ReasonText(r.reason);
    lines += (r.entry.empty() ? std::string() : r.entry + ": ") + reason + "\n";
    ++shown;
  }
  // A successful import may have refused entries too; those lines are dropped here in favour of
  // the installed names.
  if (success) {
    // What arrived, so the player knows where to look for it.
    lines.clear();
    for (size_t i = 0; i < lastImport_.installed.size(); ++i) {
      // Eight names are listed, then the total and not the remainder: twelve installed give eight
      // lines and "… (12)".
      if (i == 8) {
        lines += "… (" + std::to_string(lastImport_.installed.size()) + ")\n";
        break;
      }
      lines += lastImport_.installed[i] + "\n";
    }
  }
  details->SetText(lines);
}

Task StartupManager::LocalizePanel(bool success) {
  co_await WaitUntil([] {
    LocalizationManager* t = LocalizationManager::Instance();
    // The wait also ends when the table is neither ready nor loading, so the coroutine does not
    // hang; the built-in texts then stay.
    return t->isInitialized || !t->isLoading();
  });
  if (LocalizationManager::Instance()->isInitialized) FillPanel(success, true);
}

void StartupManager::StartShowIntro() {
  Cursor::SetVisible(false);
  GameObject* host = camera ? camera->gameObject() : gameObject();
  VideoPlayer* p = host->AddComponent<VideoPlayer>();
  player = p;
  p->clip = clip;
  // The listeners are attached before Play, so an end or an error raised during that call still
  // reaches them.
  p->loopPointReached.AddListener([this](VideoPlayer* v) { OnVideoFinished(v); });
  p->errorReceived.AddListener([this](VideoPlayer*, const std::string& message) {
    // The game goes on without its intro.
    Debug::LogWarning("Заставка не воспроизводится: " + message);
    Skip();
  });
  p->Play();
}

void StartupManager::Update() {
  // No player is made on the import path or on a return to the scene, so a key press there does
  // not trigger Skip.
  if (!player) return;
  bool pressed = Input::anyKeyDown();
  // Only a touch that begins in this frame counts; a finger already resting on the screen does not
  // skip the intro.
  for (const Touch& t : Input::touches()) pressed |= t.phase == TouchPhase::Began;
  if (pressed) Skip();
}

// The common way out of the intro for input, the video's end and a playback error. StartShowIntro
// hid the cursor, so it must be shown again here or the player would go on without one.
void StartupManager::Skip() {
  if (VideoPlayer* p = player.get()) p->Stop();
  Cursor::SetVisible(true);
  if (GameObject* g = introObject.get()) g->SetActive(true);
}

void StartupManager::OnVideoFinished(VideoPlayer*) { Skip(); }

// The import path did not hide the cursor, so unlike Skip this has none to bring back.
void StartupManager::CloseImportMessage() {
  if (GameObject* g = importMessageObject.get()) g->SetActive(false);
  if (GameObject* g = introObject.get()) g->SetActive(true);
}

}  // namespace zelv
