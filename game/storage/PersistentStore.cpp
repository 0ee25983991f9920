#include "game/storage/PersistentStore.h"

#include <cstdio>
#include <exception>
#include <filesystem>

#include "engine/formats/AtomicFile.h"
#include "engine/formats/NumberFormat.h"
#include "engine/platform/Debug.h"

namespace zelv {

namespace fs = std::filesystem;

namespace {

std::string FullPath(const std::string& path) {
  std::error_code ec;
  fs::path full = fs::absolute(path, ec);
  return (ec ? fs::path(path) : full).lexically_normal().string();
}

std::string DamagedName(const std::string& path) { return path + ".bad"; }

}  // namespace

PersistentStore::PersistentStore(std::string path, std::string root, std::unique_ptr<StoreCodec> codec,
                                 StoreMessages messages)
    : path_(std::move(path)), root_(std::move(root)), codec_(std::move(codec)), messages_(std::move(messages)) {}

void PersistentStore::EnsureLoaded() {
  if (loaded_) return;
  loaded_ = true;
  path_ = FullPath(path_);
  fs::path folder = fs::path(path_).parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    // The first save will fail too, and say so.
    if (ec) Debug::LogError(messages_.folderError + folder.string() + ": " + ec.message());
  }
  AtomicFile::RemoveLeftovers(path_);
  Load();
}

void PersistentStore::Load() {
  std::error_code ec;
  if (!fs::exists(path_, ec)) return;
  std::string bytes, error;
  if (!AtomicFile::ReadAll(path_, bytes, &error)) return Unreadable(error);
  XmlValueElements read;
  try {
    read = codec_->Decode(bytes);
  } catch (const std::exception& e) {
    return Unreadable(e.what());
  }
  prefs_.Clear();
  for (auto& [name, value] : read.entries) prefs_.Set(name, value);
  if (!read.wellFormed) KeepDamagedCopy(bytes, read.error);
}

void PersistentStore::Unreadable(const std::string& why) {
  Debug::LogWarning(messages_.unreadable + why + messages_.unreadableEnd);
  if (!messages_.putUnreadableAside) return;
  // Put aside rather than destroyed: a file written under other settings (another
  // cipher key) can still be recovered by hand.
  if (std::rename(path_.c_str(), DamagedName(path_).c_str()) == 0) return;
  std::error_code ec;
  fs::remove(path_, ec);
}

void PersistentStore::KeepDamagedCopy(const std::string& bytes, const std::string& parseError) {
  // Keep what could be read, put the damaged file aside for the player (or a bug
  // report), and write a sound file at once so the next start reads it.
  const std::string bad = DamagedName(path_);
  const std::string head = messages_.damaged + " (" + parseError + "). Прочитано значений: " +
                           std::to_string(prefs_.size()) + ". ";
  std::string error;
  if (!AtomicFile::Write(bad, bytes, &error)) {
    Debug::LogWarning(head + "Копию повреждённого файла сохранить не удалось: " + error);
    return;
  }
  Debug::LogWarning(head + "Копия повреждённого файла сохранена как " + bad);
  Save();
}

void PersistentStore::Save() {
  std::vector<std::string> skipped;
  std::string error;
  try {
    std::string bytes = codec_->Encode(root_, prefs_.entries(), &skipped);
    ReportUnsavable(skipped);
    if (AtomicFile::Write(path_, bytes, &error)) return;
  } catch (const std::exception& e) {
    ReportUnsavable(skipped);
    error = e.what();
  }
  Debug::LogError(messages_.saveError + error);
}

void PersistentStore::ReportUnsavable(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (!reportedKeys_.insert(key).second) continue;
    Debug::LogError(messages_.key + " \"" + key +
                    "\" не может быть именем XML-элемента: значение хранится только до выхода из игры.");
  }
}

bool PersistentStore::HasKey(std::string_view key) {
  EnsureLoaded();
  return prefs_.Contains(key);
}

std::string PersistentStore::GetString(std::string_view key, std::string_view defaultValue) {
  EnsureLoaded();
  return prefs_.GetString(key, defaultValue);
}

void PersistentStore::SetString(std::string_view key, std::string_view value) {
  EnsureLoaded();
  prefs_.Set(key, value);
  Save();
}

int PersistentStore::GetInt(std::string_view key, int defaultValue) {
  EnsureLoaded();
  return prefs_.GetInt(key, defaultValue);
}

void PersistentStore::SetInt(std::string_view key, int value) { SetString(key, NumberFormat::FormatInt(value)); }

float PersistentStore::GetFloat(std::string_view key, float defaultValue) {
  EnsureLoaded();
  return prefs_.GetFloat(key, defaultValue);
}

void PersistentStore::SetFloat(std::string_view key, float value) { SetString(key, NumberFormat::FormatFloat(value)); }

void PersistentStore::DeleteKey(std::string_view key) {
  EnsureLoaded();
  if (prefs_.Erase(key)) Save();
}

void PersistentStore::DeleteAll() {
  EnsureLoaded();
  prefs_.Clear();
  Save();
}

void PersistentStore::DeleteKeysBySubstring(std::string_view substring) {
  EnsureLoaded();
  prefs_.EraseContaining(substring);
  Save();
}

const std::string& PersistentStore::FilePath() {
  EnsureLoaded();
  return path_;
}

}  // namespace zelv
