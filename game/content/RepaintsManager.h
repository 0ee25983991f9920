#pragma once
// The repaint library screen: previews of one model's repaints, deleting one after
// confirmation, and downloading and installing the repaint archive.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ReflectionFwd.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/content/RepaintArchive.h"

namespace zelv {

class RepaintPreviewPrefab;

class RepaintsManager : public Component {
 public:
  ZELV_COMPONENT(RepaintsManager)
  static void Reflect(TypeBuilder<RepaintsManager>& t);

  std::string filesPath;
  std::string selectedTroll;
  Ref<Text> repaintsPathText;
  Ref<Text> downloadProgressText;
  TemplateRef repaintPreviewPrefab;
  std::vector<Ref<RepaintPreviewPrefab>> prefabs;
  Ref<Transform> content;
  std::vector<std::shared_ptr<Texture>> repaints;
  Ref<Button> openFolderButton;
  Ref<GameObject> GooglePlayWarn;
  Ref<Button> downloadButton;
  std::string url = kDefaultUrl;
  Ref<Slider> downloadProgressSlider;
  Ref<GameObject> deleteWarn;
  Ref<Text> deleteWarnText;
  std::string toDeleteRepaintPath;
  Ref<GameObject> window;  // the screen's window, shown by OpenWindow
  std::string defaultModel = "T3SU";  // listed when the window shows with no model chosen
  Ref<Toggle> randomRepaintsToggle;   // shows and sets "ApplyRandomRepaints"

  // Bound to the toggle: random repaints on the other cars from the next map on.
  void SetRandomRepaints(bool on);

  // Bound to the controls that open and close the screen.
  void OpenWindow();
  void CloseWindow();

  // The archive endpoint when neither the setting "RepaintsUrl" nor the command line
  // names one: the local server of scripts/serve-repaints.py.
  static constexpr const char* kDefaultUrl = "http://127.0.0.1:8642/Repaints.zip";
  // Limits of the download: the largest archive accepted, the seconds to reach the
  // server and the seconds a transfer may stand still before it is given up.
  uint64_t maxDownloadBytes = 256ull << 20;
  int connectTimeout = 15;
  int stallTimeout = 30;
  // The command line's endpoint (--repaints-url); wins over the setting.
  static void SetUrlOverride(const std::string& url);
  static const std::string& urlOverride();

  void Awake() override;
  void Update() override;

  void ReloadRepaintsList(std::string trollName);
  void DeleteRepaint(std::string repaintName);
  void AcceptDelete(bool value);
  void DownloadRepaints();
  void OpenFolder();

  // Reads an image and scales it down for a preview (at most 256 x 256). A file
  // that is not a decodable image gives a small checkered "broken" picture.
  static std::shared_ptr<Texture> LoadTexture(const std::string& path);
  static std::shared_ptr<Texture> ResizeTexture(const Texture& source, int maxWidth, int maxHeight);
  // Installs an archive below `outFolder`; logs and returns the outcome.
  static RepaintArchiveResult ExtractZipFile(const std::string& archivePath, const std::string& outFolder);
  // The log lines of an install: one warning per refused entry, then the outcome.
  static void ReportExtraction(const RepaintArchiveResult& result);

  bool downloading() const { return downloadTask_.IsRunning(); }

 private:
  Task LoadPreviews(std::vector<std::string> files);
  Task LoadPreview(std::string file);
  Task DownloadAndExtractZip(std::string uri, std::string path);
  void SetBarColor(const Color& c);
  void SetProgress(float value);
  TaskHandle loadTask_, downloadTask_;
};

}  // namespace zelv
