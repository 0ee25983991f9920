#include "game/storage/PersistentStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>

#include "engine/formats/AtomicFile.h"
#include "engine/formats/NumberFormat.h"
#include "engine/platform/Debug.h"

namespace zelv {

namespace fs = std::filesystem;

namespace {

uint64_t NextStamp() {
  static uint64_t last = 0;
  return ++last;
}

std::string FullPath(const std::string& path) {
  std::error_code ec;
  fs::path full = fs::absolute(path, ec);
  return (ec ? fs::path(path) : full).lexically_normal().string();
}

// "<file>.<yyyymmdd-hhmmss>[-n].bad" -> "yyyymmdd-hhmmss" and n (0 without);
// false for names of other files. A plain "<file>.bad" gives an empty stamp.
bool ParseDamagedName(const std::string& fileName, const std::string& name, std::string& stamp, int& n) {
  if (name == fileName + ".bad") {
    stamp.clear();
    n = 0;
    return true;
  }
  const std::string head = fileName + ".";
  if (name.size() <= head.size() + 4 || name.rfind(head, 0) != 0 || !name.ends_with(".bad")) return false;
  std::string middle = name.substr(head.size(), name.size() - head.size() - 4);
  n = 0;
  if (middle.size() > 16 && middle[15] == '-') {
    const std::string count = middle.substr(16);
    if (count.empty() || count.size() > 4 || count.find_first_not_of("0123456789") != std::string::npos) return false;
    n = std::stoi(count);
    middle = middle.substr(0, 15);
  }
  if (middle.size() != 15 || middle[8] != '-' ||
      middle.substr(0, 8).find_first_not_of("0123456789") != std::string::npos ||
      middle.substr(9).find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  stamp = middle;
  return true;
}

std::string LocalStamp() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

}  // namespace

std::vector<std::string> PersistentStore::DamagedCopies(const std::string& path) {
  const fs::path target(path);
  const std::string fileName = target.filename().string();
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  struct Copy {
    std::string stamp;
    int n;
    std::string path;
  };
  std::vector<Copy> copies;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string stamp;
    int n = 0;
    if (ParseDamagedName(fileName, it->path().filename().string(), stamp, n)) {
      copies.push_back({stamp, n, it->path().string()});
    }
  }
  std::sort(copies.begin(), copies.end(),
            [](const Copy& a, const Copy& b) { return a.stamp != b.stamp ? a.stamp < b.stamp : a.n < b.n; });
  std::vector<std::string> out;
  for (Copy& c : copies) out.push_back(std::move(c.path));
  return out;
}

std::string PersistentStore::MoveAside(std::string& error) {
  // Within one second the counter goes on from the highest taken, so the names
  // keep their order after the oldest are dropped.
  const std::string stamp = LocalStamp();
  const std::string fileName = fs::path(path_).filename().string();
  int highest = -1;
  for (const std::string& copy : DamagedCopies(path_)) {
    std::string s;
    int n = 0;
    if (ParseDamagedName(fileName, fs::path(copy).filename().string(), s, n) && s == stamp) highest = std::max(highest, n);
  }
  const std::string base = path_ + "." + stamp;
  std::string name = highest < 0 ? base + ".bad" : base + "-" + std::to_string(std::max(2, highest + 1)) + ".bad";
  std::error_code ec;
  if (std::rename(path_.c_str(), name.c_str()) != 0) {
    error = std::strerror(errno);
    return {};
  }
  AtomicFile::SyncFolderOf(path_);
  std::vector<std::string> copies = DamagedCopies(path_);
  for (size_t i = 0; i + kKeptDamagedCopies < copies.size(); ++i) fs::remove(copies[i], ec);
  return name;
}

PersistentStore::PersistentStore(std::string path, std::string root, std::unique_ptr<StoreCodec> codec,
                                 StoreMessages messages)
    : path_(std::move(path)),
      root_(std::move(root)),
      codec_(std::move(codec)),
      messages_(std::move(messages)),
      stamp_(NextStamp()) {}

uint64_t PersistentStore::changeStamp() {
  EnsureLoaded();
  return stamp_;
}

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
  const std::uintmax_t size = fs::file_size(path_, ec);
  if (!ec && size > kMaxFileBytes) {
    return Damaged("файл длиной " + std::to_string(size) + " байт больше допустимых " + std::to_string(kMaxFileBytes));
  }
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
  if (!read.wellFormed) return Damaged(read.error);
  // A name the writer refuses would vanish at the next save: that is damage too.
  for (const auto& [name, value] : read.entries) {
    if (!Xml::IsValidName(name)) return Damaged("имя элемента \"" + name + "\" нельзя записать обратно");
  }
}

void PersistentStore::Unreadable(const std::string& why) {
  Debug::LogWarning(messages_.unreadable + why + messages_.unreadableEnd);
  if (!messages_.putUnreadableAside) return;
  // Put aside rather than destroyed: a file written under other settings (another
  // cipher key) can still be recovered by hand.
  std::string error;
  if (!MoveAside(error).empty()) return;
  std::error_code ec;
  fs::remove(path_, ec);
}

void PersistentStore::Damaged(const std::string& why) {
  // Keep what could be read, put the damaged file aside for the player (or a bug
  // report) before anything is saved, and write a sound file at once so the next
  // start reads it.
  const std::string head = messages_.damaged + " (" + why + "). Прочитано значений: " + std::to_string(prefs_.size()) + ". ";
  std::string error;
  const std::string bad = MoveAside(error);
  if (bad.empty()) {
    savingOff_ = true;
    Debug::LogWarning(head + "Отложить повреждённый файл не удалось (" + error +
                      "); изменения не будут сохраняться до выхода из игры, чтобы не затереть его.");
    return;
  }
  Debug::LogWarning(head + "Повреждённый файл сохранён как " + bad);
  Save();
}

void PersistentStore::Save() {
  // Every change of the values ends in a save, kept or not.
  stamp_ = NextStamp();
  if (savingOff_) return;
  std::vector<std::string> skipped;
  std::string error;
  try {
    std::string bytes = codec_->Encode(root_, prefs_.entries(), &skipped);
    ReportUnsavable(skipped);
    // Written and renamed now, flushed to the disk in the background: a slider
    // dragged across writes many times a second, and a flush can take tens of ms.
    if (AtomicFile::Replace(path_, bytes, &error)) {
      unsaved_ = false;
      return;
    }
  } catch (const std::exception& e) {
    ReportUnsavable(skipped);
    error = e.what();
  }
  unsaved_ = true;
  Debug::LogError(messages_.saveError + error);
}

bool PersistentStore::Flush() {
  if (loaded_ && !savingOff_ && unsaved_) Save();
  // The saves made since the last flush of the disk go there now.
  AtomicFile::FlushPendingReplacements();
  return !unsaved_;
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
