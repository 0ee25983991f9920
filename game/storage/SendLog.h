#pragma once
// The export control of the log file: copies "Zelv.log" into the player's
// download folder and shows where it goes.
//
// On Android the download folder is four levels above the persistent data
// folder; on desktop, where that lands nowhere useful, it is the user's
// download folder (XDG).
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace zelv {

template <class T>
class TypeBuilder;

class SendLog : public Component {
 public:
  ZELV_COMPONENT(SendLog)
  static void Reflect(TypeBuilder<SendLog>& t);

  std::string logFilePath;  // full path of the log file
  std::string outputPath;   // the export folder
  Ref<Text> text;           // scene-set: shows where the export goes

  // The export folder on this platform for a persistent data folder.
  static std::string ExportFolder(const std::string& persistentDataPath);
  // Android's shared "Download" folder: four levels above the persistent data folder.
  static std::string SharedDownloadFolder(const std::string& persistentDataPath);

  void Start() override;
  // Bound to the export button. A failed copy is logged as an exception.
  void SendLogFile();

 private:
  Task RefreshWhenLoaded();
};

}  // namespace zelv
