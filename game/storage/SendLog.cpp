#include "game/storage/SendLog.h"

#include <filesystem>
#include <stdexcept>

#include "engine/core/Reflection.h"
#include "engine/formats/AtomicFile.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizedFont.h"

namespace zelv {

void SendLog::Reflect(TypeBuilder<SendLog>& t) {
  t.Field("text", &SendLog::text).Method("SendLogFile", &SendLog::SendLogFile);
}

namespace fs = std::filesystem;

std::string SendLog::ExportFolder(const std::string& persistentDataPath) {
  return Application::isMobilePlatform() ? SharedDownloadFolder(persistentDataPath) : Application::downloadsPath();
}

std::string SendLog::SharedDownloadFolder(const std::string& persistentDataPath) {
  return fs::absolute(fs::path(persistentDataPath) / ".." / ".." / ".." / ".." / "Download").lexically_normal().string();
}

void SendLog::Start() {
  if (Text* label = text.get()) {
    auto [font, style] = LocalizedFont::Instance()->GetLocalizedFont();
    if (font) label->SetFont(font);
    label->SetFontStyle(style);
  }
  logFilePath = (fs::path(Application::persistentDataPath()) / "Zelv.log").string();
  outputPath = ExportFolder(Application::persistentDataPath());
  if (Text* label = text.get()) {
    LocalizationManager* table = LocalizationManager::Instance();
    label->SetText(table->GetLocalizedValue("экспортжурнала") + ": " + outputPath);
    // In the first scene the language table may still be loading: fill the label in
    // when it arrives rather than leave the placeholder for good.
    if (!table->isInitialized && table->isLoading()) StartCoroutine(RefreshWhenLoaded(), "SendLog.Refresh");
  }
}

Task SendLog::RefreshWhenLoaded() {
  co_await WaitUntil([] {
    LocalizationManager* t = LocalizationManager::Instance();
    return t->isInitialized || !t->isLoading();
  });
  if (Text* label = text.get()) {
    label->SetText(LocalizationManager::Instance()->GetLocalizedValue("экспортжурнала") + ": " + outputPath);
  }
}

void SendLog::SendLogFile() {
  const std::string target = (fs::path(outputPath) / "Zelv.log").string();
  Debug::Log("Журнал Zelv.log был экспортирован по пути: " + target);
  try {
    // A desktop download folder may not exist yet on a fresh account.
    if (!Application::isMobilePlatform()) {
      std::error_code ec;
      fs::create_directories(outputPath, ec);
    }
    std::string bytes, error;
    if (!AtomicFile::ReadAll(logFilePath, bytes, &error) || !AtomicFile::Write(target, bytes, &error))
      throw std::runtime_error("Could not copy " + logFilePath + " to " + target + ": " + error);
  } catch (const std::exception& e) {
    // The button's caller has nobody to hand this to; the log (and so the
    // log file itself) gets it, as any uncaught failure would.
    Debug::LogException(e);
  }
}

}  // namespace zelv
