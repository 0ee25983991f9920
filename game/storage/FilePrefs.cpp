#include "game/storage/FilePrefs.h"

#include <filesystem>

#include "engine/formats/AtomicFile.h"
#include "engine/formats/NumberFormat.h"
#include "engine/formats/Xml.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "game/storage/StoreFiles.h"

namespace zelv {

namespace {

constexpr const char* kFileName = "Settings.xml";
constexpr const char* kRoot = "Settings";

StoreFiles::KeyReports& KeyReports() {
  static StoreFiles::KeyReports reports;
  return reports;
}

}  // namespace

void FilePrefs::EnsureLoaded() {
  if (loaded) return;
  loaded = true;
  filePath = (std::filesystem::path(Application::persistentDataPath()) / kFileName).string();
  prefs.Clear();
  LoadConfig();
  Load();
}

void FilePrefs::LoadConfig() {
  filePath = StoreFiles::FullPath(filePath);
  StoreFiles::MakeFolderOf(filePath, "Не удалось создать папку файла настроек: ");
  AtomicFile::RemoveLeftovers(filePath);
}

void FilePrefs::Load() {
  std::error_code ec;
  if (!std::filesystem::exists(filePath, ec)) return;
  std::string bytes, error;
  if (!AtomicFile::ReadAll(filePath, bytes, &error)) {
    Debug::LogWarning("Не удалось прочитать файл настроек: " + error);
    return;
  }
  XmlValueElements read = Xml::ReadValueElements(bytes);
  prefs.Clear();
  for (auto& [name, value] : read.entries) prefs.Set(name, value);
  if (read.wellFormed) return;
  // Keep what could be read, put the damaged file aside for the player (or a
  // bug report), and write a sound file at once so the next start reads it.
  if (StoreFiles::KeepDamagedCopy(filePath, bytes, "Файл настроек повреждён (" + read.error + ")",
                                  prefs.size())) {
    Save();
  }
}

void FilePrefs::Save() {
  std::vector<std::string> skipped;
  std::string bytes = Xml::WriteValueElements(kRoot, prefs.entries(), XmlOutput::Utf16LeWithByteOrderMark, "utf-16",
                                              &skipped);
  KeyReports().ReportUnsavable(skipped, "Ключ настройки");
  std::string error;
  if (!AtomicFile::Write(filePath, bytes, &error)) Debug::LogError("Не удалось сохранить файл настроек: " + error);
}

bool FilePrefs::HasKey(std::string_view key) {
  EnsureLoaded();
  return prefs.Contains(key);
}

std::string FilePrefs::GetString(std::string_view key, std::string_view defaultValue) {
  EnsureLoaded();
  return prefs.GetString(key, defaultValue);
}

void FilePrefs::SetString(std::string_view key, std::string_view value) {
  EnsureLoaded();
  prefs.Set(key, value);
  Save();
}

int FilePrefs::GetInt(std::string_view key, int defaultValue) {
  EnsureLoaded();
  return prefs.GetInt(key, defaultValue);
}

void FilePrefs::SetInt(std::string_view key, int value) { SetString(key, NumberFormat::FormatInt(value)); }

float FilePrefs::GetFloat(std::string_view key, float defaultValue) {
  EnsureLoaded();
  return prefs.GetFloat(key, defaultValue);
}

void FilePrefs::SetFloat(std::string_view key, float value) { SetString(key, NumberFormat::FormatFloat(value)); }

void FilePrefs::DeleteKey(std::string_view key) {
  EnsureLoaded();
  if (prefs.Erase(key)) Save();
}

void FilePrefs::DeleteAll() {
  EnsureLoaded();
  prefs.Clear();
  Save();
}

void FilePrefs::DeleteKeysBySubstring(std::string_view substring) {
  EnsureLoaded();
  prefs.EraseContaining(substring);
  Save();
}

const std::string& FilePrefs::FilePath() {
  EnsureLoaded();
  return filePath;
}

void FilePrefs::ResetForTests() {
  loaded = false;
  filePath.clear();
  prefs.Clear();
  KeyReports().Clear();
}

}  // namespace zelv
