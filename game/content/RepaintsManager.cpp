/*
 * Runs the repaint library window: it lists a model's repaints as preview items, deletes one after
 * confirmation and downloads an archive of new ones. Awake must come first, as it sets the data
 * folder and the address the other steps use. ReloadRepaintsList records the model in
 * selectedTroll and starts a coroutine that adds items frame by frame; a deletion or a finished
 * download calls it again. The download is a second coroutine, which streams the archive to disk
 * and has it installed on another thread.
 */
#include "game/content/RepaintsManager.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <future>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneFile.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/DownloadHandlerFile.h"
#include "engine/platform/WebRequest.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/content/RepaintFiles.h"
#include "game/content/RepaintPreviewPrefab.h"
#include "game/localization/LocalizationManager.h"
#include "game/storage/FilePrefs.h"

namespace zelv {

namespace fs = std::filesystem;

void RepaintsManager::Reflect(TypeBuilder<RepaintsManager>& t) {
  t.Field("repaintsPathText", &RepaintsManager::repaintsPathText)
      .Field("downloadProgressText", &RepaintsManager::downloadProgressText)
      .Field("repaintPreviewPrefab", &RepaintsManager::repaintPreviewPrefab)
      .Field("content", &RepaintsManager::content)
      .Field("openFolderButton", &RepaintsManager::openFolderButton)
      .Field("GooglePlayWarn", &RepaintsManager::GooglePlayWarn)
      .Field("downloadButton", &RepaintsManager::downloadButton)
      .Field("url", &RepaintsManager::url)
      .Field("downloadProgressSlider", &RepaintsManager::downloadProgressSlider)
      .Field("deleteWarn", &RepaintsManager::deleteWarn)
      .Field("deleteWarnText", &RepaintsManager::deleteWarnText)
      .Field("window", &RepaintsManager::window)
      .Field("defaultModel", &RepaintsManager::defaultModel)
      .Field("randomRepaintsToggle", &RepaintsManager::randomRepaintsToggle)
      .Method("SetRandomRepaints", &RepaintsManager::SetRandomRepaints)
      .Method("OpenWindow", &RepaintsManager::OpenWindow)
      .Method("CloseWindow", &RepaintsManager::CloseWindow)
      .Method("ReloadRepaintsList", &RepaintsManager::ReloadRepaintsList)
      .Method("DeleteRepaint", &RepaintsManager::DeleteRepaint)
      .Method("AcceptDelete", &RepaintsManager::AcceptDelete)
      .Method("DownloadRepaints", &RepaintsManager::DownloadRepaints)
      .Method("OpenFolder", &RepaintsManager::OpenFolder);
}

namespace {

// One string for the whole process, created on first use. Awake copies it into url, so an override
// set later has no effect on a manager already awake.
std::string& UrlOverride() {
  static std::string url;
  return url;
}

std::string LocalizedValue(const std::string& key) { return LocalizationManager::Instance()->GetLocalizedValue(key); }

std::string Megabytes(uint64_t bytes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return buf;
}

// A loopback endpoint needs no network (the local server of a test or of the
// serving script).
bool IsLoopback(const std::string& url) {
  for (const char* prefix : {"http://127.", "https://127.", "http://localhost", "https://localhost", "http://[::1]",
                             "https://[::1]"})
    if (url.rfind(prefix, 0) == 0) return true;
  return false;
}

std::shared_ptr<Texture> BrokenPicture() {
  auto t = std::make_shared<Texture>(16, 16, false);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      t->SetPixel(x, y, ((x / 4 + y / 4) % 2) ? Color32{70, 70, 76, 255} : Color32{190, 60, 60, 255});
  t->name = "broken";
  return t;
}

}  // namespace

void RepaintsManager::SetUrlOverride(const std::string& u) { UrlOverride() = u; }
const std::string& RepaintsManager::urlOverride() { return UrlOverride(); }

void RepaintsManager::Awake() {
  filesPath = fs::absolute(Application::persistentDataPath()).lexically_normal().string();
  if (Button* b = openFolderButton.get()) b->SetInteractable(false);
  if (Text* t = downloadProgressText.get()) t->SetText("");
  // Set without notifying, so restoring the saved choice is not taken for a change made by the
  // player.
  if (Toggle* t = randomRepaintsToggle.get()) t->SetIsOnWithoutNotify(FilePrefs::GetInt("ApplyRandomRepaints", 0) == 1);
  // An override wins; otherwise the saved "RepaintsUrl" is used, then the address set on the
  // component, then kDefaultUrl.
  if (!UrlOverride().empty()) url = UrlOverride();
  else url = FilePrefs::GetString("RepaintsUrl", url.empty() ? kDefaultUrl : url);
}

// Drops the current items and starts listing trollName's folder. The name is taken by value
// because some callers pass selectedTroll itself, which is assigned here. A model with no folder
// ends up with an empty list, its path still shown.
void RepaintsManager::ReloadRepaintsList(std::string trollName) {
  repaints.clear();
  selectedTroll = trollName;
  for (const Ref<RepaintPreviewPrefab>& item : prefabs)
    if (RepaintPreviewPrefab* p = item.get()) Object::Destroy(p->gameObject());
  prefabs.clear();
  // A listing of the previous model may still be under way; left running, it would add its items
  // to the new list.
  loadTask_.Stop();
  const fs::path folder = fs::path(filesPath) / "Repaints" / trollName;
  if (Text* t = repaintsPathText.get()) t->SetText(folder.string());
  std::error_code ec;
  if (fs::is_directory(folder, ec)) loadTask_ = StartCoroutine(LoadPreviews(RepaintFiles::ListPngFiles(folder.string())), "RepaintsManager.Load");
}

// Awaits each preview before the next, so items appear in the order of files. The vector is taken
// by value to live as long as the coroutine.
Task RepaintsManager::LoadPreviews(std::vector<std::string> files) {
  for (const std::string& file : files) co_await LoadPreview(file);
}

Task RepaintsManager::LoadPreview(std::string file) {
  const std::string name = RepaintFiles::RepaintName(file);
  std::shared_ptr<Texture> texture = LoadTexture(file);
  repaints.push_back(texture);
  GameObject* item = SceneFile::Instantiate(repaintPreviewPrefab, content.get());
  if (item) {
    item->name = name;
    RepaintPreviewPrefab* preview = item->GetComponentInChildren<RepaintPreviewPrefab>(true);
    if (preview) {
      // LoadTexture returns the checkered picture for a broken file, never null, so the size can
      // be read here unchecked.
      if (Image* icon = preview->icon.get())
        icon->SetSprite(Sprite::Create(texture, Rect(0, 0, static_cast<float>(texture->width()),
                                                         static_cast<float>(texture->height())), {0.5f, 0.5f}));
      if (Text* label = preview->label.get()) label->SetText(name);
      preview->manager = this;
      prefabs.push_back(preview);
    }
  }
  // One file per frame keeps a large folder from freezing the screen while it is decoded.
  co_await WaitForNextFrame();
}

std::shared_ptr<Texture> RepaintsManager::LoadTexture(const std::string& path) {
  std::string error;
  std::shared_ptr<Texture> full = Texture::LoadPNG(path, &error);
  if (!full) {
    // The item stays so that the player can see and delete the broken file.
    Debug::LogWarning("Не удалось загрузить перекраску " + path + ": " + error);
    return BrokenPicture();
  }
  auto preview = ResizeTexture(*full, 256, 256);
  preview->name = RepaintFiles::RepaintName(path);
  return preview;
}

// Fits the image inside the given box and keeps its proportions. For 1024 x 512 in 256 x 256 the
// ratios are 0.25 and 0.5; the smaller wins and the result is 256 x 128. The 1.0 in the minimum
// stops small images from being enlarged.
std::shared_ptr<Texture> RepaintsManager::ResizeTexture(const Texture& source, int maxWidth, int maxHeight) {
  const int w = source.width(), h = source.height();
  if (w <= 0 || h <= 0) return std::make_shared<Texture>(std::max(w, 1), std::max(h, 1), false);
  const float scale = std::min({static_cast<float>(maxWidth) / static_cast<float>(w),
                                static_cast<float>(maxHeight) / static_cast<float>(h), 1.0f});
  // Halves go to the even neighbour; a sliver image keeps at least one pixel.
  const int nw = std::max(1, static_cast<int>(std::nearbyint(static_cast<float>(w) * scale)));
  const int nh = std::max(1, static_cast<int>(std::nearbyint(static_cast<float>(h) * scale)));
  auto out = std::make_shared<Texture>(nw, nh, false);
  out->filterMode = source.filterMode;
  std::vector<Color32>& px = out->mutablePixels();
  for (int i = 0; i < nh; ++i) {
    // The first row maps to 0 and the last to (h - 1) / h: with nh = 128 and h = 512, row 127
    // gives 511 / 512. A single row has no span to divide by and takes 0.
    const float v = nh > 1 ? static_cast<float>(i) / static_cast<float>(nh - 1) * static_cast<float>(h - 1) /
                                 static_cast<float>(h)
                           : 0.0f;
    for (int j = 0; j < nw; ++j) {
      const float u = nw > 1 ? static_cast<float>(j) / static_cast<float>(nw - 1) * static_cast<float>(w - 1) /
                                   static_cast<float>(w)
                             : 0.0f;
      Color c = source.GetPixelBilinear(u, v);
      // Clamped before scaling, since a value outside 0 to 1 would not fit a byte: 0.5 becomes
      // 128, 1.2 becomes 255.
      auto b = [](float f) { return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
      px[static_cast<size_t>(i) * nw + j] = Color32{b(c.r), b(c.g), b(c.b), b(c.a)};
    }
  }
  out->Apply();
  return out;
}

// Remembers the path and shows the question; the file goes when AcceptDelete(true) is called. The
// name comes without its extension, so appending ".png" restores the file name, dots included:
// "a.b" becomes "a.b.png".
void RepaintsManager::DeleteRepaint(std::string repaintName) {
  toDeleteRepaintPath = (fs::path(filesPath) / "Repaints" / selectedTroll / (repaintName + ".png")).string();
  if (GameObject* w = deleteWarn.get()) w->SetActive(true);
  if (Text* t = deleteWarnText.get()) t->SetText("Вы действительно хотите удалить перекраску " + repaintName + "?");
}

// Answers the question raised by DeleteRepaint. Either answer hides it and clears the path, so a
// later confirmation cannot act on the same file again.
void RepaintsManager::AcceptDelete(bool value) {
  if (!value) {
    toDeleteRepaintPath.clear();
    if (GameObject* w = deleteWarn.get()) w->SetActive(false);
    return;
  }
  std::error_code ec;
  // remove returns false without an error when the file is already gone, so that counts as done
  // and nothing is logged.
  if (!toDeleteRepaintPath.empty() && !fs::remove(toDeleteRepaintPath, ec) && ec)
    Debug::LogError("Не удалось удалить перекраску " + toDeleteRepaintPath + ": " + ec.message());
  if (GameObject* w = deleteWarn.get()) w->SetActive(false);
  ReloadRepaintsList(selectedTroll);
  toDeleteRepaintPath.clear();
}

void RepaintsManager::SetRandomRepaints(bool on) { FilePrefs::SetInt("ApplyRandomRepaints", on ? 1 : 0); }

void RepaintsManager::OpenWindow() {
  if (GameObject* w = window.get()) w->SetActive(true);
}

void RepaintsManager::Update() {
  // However the window came to show, a model's repaints are listed rather than none.
  GameObject* w = window.get();
  // ReloadRepaintsList sets selectedTroll, so this fires once and not on every frame.
  if (w && w->activeInHierarchy() && selectedTroll.empty() && !defaultModel.empty()) ReloadRepaintsList(defaultModel);
}

void RepaintsManager::CloseWindow() {
  // Closing counts as a no, so no pending deletion outlives the window.
  AcceptDelete(false);
  if (GameObject* w = window.get()) w->SetActive(false);
}

void RepaintsManager::OpenFolder() { Debug::LogWarning("This platform is not supported for opening folders."); }

void RepaintsManager::SetBarColor(const Color& c) {
  Slider* s = downloadProgressSlider.get();
  if (!s || !s->fillRect) return;
  if (Image* fill = s->fillRect->gameObject()->GetComponent<Image>()) fill->SetColor(c);
}

void RepaintsManager::SetProgress(float value) {
  if (Slider* s = downloadProgressSlider.get()) s->SetValue(value);
}

void RepaintsManager::DownloadRepaints() {
  // A second call during a download is ignored, as both would write the same archive.
  if (downloadTask_.IsRunning()) return;
  if (Application::internetReachability() == NetworkReachability::NotReachable && !IsLoopback(url)) {
    Debug::LogError("Нет связи с сервером");
    if (Text* t = downloadProgressText.get()) t->SetText("Нет связи с сервером");
    SetProgress(1);
    SetBarColor(Color(1, 0, 0, 1));
    return;
  }
  if (Button* b = downloadButton.get()) b->SetInteractable(false);
  SetProgress(0);
  SetBarColor(Color(0, 1, 0, 1));
  downloadTask_ = StartCoroutine(DownloadAndExtractZip(url, filesPath), "RepaintsManager.Download");
}

// Fills the slider in stages: 0.03 at the start, up to 0.5 while downloading, 1 once installed.
// The strings are taken by value since the coroutine outlives the call that started it. Both
// failure exits turn the bar red and enable the button for another try.
Task RepaintsManager::DownloadAndExtractZip(std::string uri, std::string path) {
  const std::string archivePath = (fs::path(path) / "Repaints.zip").string();
  std::error_code ec;
  fs::create_directories(path, ec);
  auto request = WebRequest::Get(uri);
  // The body streams into a file of its own beside "Repaints.zip", which replaces
  // the archive only when the whole body arrived; a failure leaves the old one.
  request->downloadHandler = std::make_shared<DownloadHandlerFile>(archivePath);
  request->maxBytes = maxDownloadBytes;
  request->connectTimeout = connectTimeout;
  request->stallTimeout = stallTimeout;
  // A large archive over a slow line may take long; only a stall ends it.
  request->timeout = 0;
  const std::string downloadingText = LocalizedValue("идётскачивание");
  if (Text* t = downloadProgressText.get()) t->SetText(downloadingText);
  SetProgress(0.03f);
  std::shared_ptr<WebRequestOperation> op = request->SendWebRequest();
  while (!op->isDone) {
    // The total is unknown while totalBytes is not positive, and the bar then stays put. Half
    // received gives 0.25; below 6 percent the 0.03 floor holds.
    if (op->totalBytes > 0) SetProgress(std::max(0.03f, 0.5f * op->progress));
    if (Text* t = downloadProgressText.get()) {
      std::string shown = downloadingText + " " + Megabytes(op->downloadedBytes);
      if (op->totalBytes > 0) shown += " / " + Megabytes(static_cast<uint64_t>(op->totalBytes));
      shown += " " + LocalizedValue("мегабайт");
      t->SetText(shown);
    }
    co_await WaitForNextFrame();
  }
  SetProgress(0.5f);
  if (!op->succeeded()) {
    std::string error = op->error;
    if (error.empty()) error = WebRequestResultName(op->result);
    Debug::LogError("Ошибка скачивания: " + error);
    if (Text* t = downloadProgressText.get()) t->SetText(LocalizedValue("ошибкаскачивания") + error);
    SetBarColor(Color(1, 0, 0, 1));
    if (Button* b = downloadButton.get()) b->SetInteractable(true);
    co_return;
  }

  if (Text* t = downloadProgressText.get()) t->SetText(LocalizedValue("распаковка"));
  SetBarColor(Color(0, 1, 0, 1));
  // Checking and unpacking may take a while for a large archive: it runs beside
  // the loop, which keeps drawing the screen.
  auto job = std::async(std::launch::async, [archivePath, path] { return RepaintArchive::Install(archivePath, path); });
  // A zero wait merely asks whether the job is done, without blocking. The reference to job stays
  // valid because job lives in the coroutine across the suspension. A future from std::async waits
  // in its destructor, so destroying the coroutine early would block until unpacking finished.
  co_await WaitUntil([&job] { return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  RepaintArchiveResult result = job.get();
  ReportExtraction(result);
  if (!result.ok) {
    std::string message = result.error;
    if (!result.refused.empty()) {
      const RepaintRefusedEntry& first = result.refused.front();
      message = LocalizedValue(RepaintArchive::ReasonKey(first.reason)) + (first.entry.empty() ? "" : ": " + first.entry);
      // The screen shows the first refusal and a count of the others: three refused entries end in
      // "(+2)". The log has them all.
      if (result.refused.size() > 1) message += " (+" + std::to_string(result.refused.size() - 1) + ")";
    }
    Debug::LogError("Ошибка при распаковке: " + result.error);
    if (Text* t = downloadProgressText.get()) t->SetText(LocalizedValue("ошибкараспаковки") + ": " + message);
    SetBarColor(Color(1, 0, 0, 1));
    if (Button* b = downloadButton.get()) b->SetInteractable(true);
    co_return;
  }
  SetProgress(1);
  if (Text* t = downloadProgressText.get()) t->SetText(LocalizedValue("перекраскиустановлены"));
  // With no model chosen yet there is nothing to refresh; Update or a later choice lists the new
  // files.
  if (!selectedTroll.empty()) ReloadRepaintsList(selectedTroll);
}

void RepaintsManager::ReportExtraction(const RepaintArchiveResult& result) {
  for (const RepaintRefusedEntry& r : result.refused) Debug::LogWarning("Перекраска отклонена: " + RepaintArchive::Describe(r));
  if (!result.ok) Debug::LogError("Ошибка при распаковке архива: " + result.error);
  else Debug::Log("Установлено перекрасок: " + std::to_string(result.installed.size()));
}

// Installs on the calling thread and returns when done, unlike the download, which hands the same
// work to another thread.
RepaintArchiveResult RepaintsManager::ExtractZipFile(const std::string& archivePath, const std::string& outFolder) {
  RepaintArchiveResult result = RepaintArchive::Install(archivePath, outFolder);
  ReportExtraction(result);
  return result;
}

}  // namespace zelv
