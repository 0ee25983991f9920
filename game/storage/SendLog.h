#pragma once
// The export control of the log file: copies "Zelv.log" into the player's
// download folder and shows where it goes.
//
// On Android the download folder is four levels above the persistent data
// folder; on desktop, where that lands nowhere useful, it is the user's
// download folder (XDG).
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace zelv {

template <class T>
class TypeBuilder;

// SEAM: stands in for the interface text widget and the language table until
// they exist. SendLog shows its label only through this interface and reads
// localized texts only through SendLog::localizedValue; when the widget and
// LocalizationManager arrive, `text` becomes the text widget and
// localizedValue becomes LocalizationManager::GetLocalizedValue.
class SendLogLabel {
 public:
  virtual ~SendLogLabel() = default;
  // Gives the label the font and style of the current language.
  virtual void ApplyLanguageFont() = 0;
  virtual void SetText(const std::string& value) = 0;
};

class SendLog : public Component {
 public:
  ZELV_COMPONENT(SendLog)
  static void Reflect(TypeBuilder<SendLog>& t);

  std::string logFilePath;  // full path of the log file
  std::string outputPath;   // the export folder
  SendLogLabel* text = nullptr;  // scene-set

  // SEAM (see SendLogLabel): a missing key yields "noloc", as the language table does.
  static inline std::function<std::string(const std::string& key)> localizedValue = [](const std::string&) {
    return std::string("noloc");
  };

  // The export folder on this platform for a persistent data folder.
  static std::string ExportFolder(const std::string& persistentDataPath);
  // Android's shared "Download" folder: four levels above the persistent data folder.
  static std::string SharedDownloadFolder(const std::string& persistentDataPath);

  void Start() override;
  // Bound to the export button. A failed copy is logged as an exception.
  void SendLogFile();
};

}  // namespace zelv
