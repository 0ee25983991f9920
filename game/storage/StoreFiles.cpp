/*
 * File-system helpers that report trouble through the log or a return value, using the error-code
 * forms of the library calls where they touch the disk. KeepDamagedCopy writes bytes already in
 * memory and leaves the original in place, while MoveAside takes the original away.
 */
#include "game/storage/StoreFiles.h"

#include <cstdio>
#include <filesystem>

#include "engine/formats/AtomicFile.h"
#include "engine/platform/Debug.h"

namespace zelv {

namespace fs = std::filesystem;

std::string StoreFiles::FullPath(const std::string& path) {
  std::error_code ec;
  fs::path full = fs::absolute(path, ec);
  // If the absolute path cannot be found, the path is used as given, still normalised.
  return (ec ? fs::path(path) : full).lexically_normal().string();
}

void StoreFiles::MakeFolderOf(const std::string& path, std::string_view errorPrefix) {
  fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  // A bare file name has no parent part, so there is no folder to create.
  if (folder.empty() || fs::is_directory(folder, ec)) return;
  fs::create_directories(folder, ec);
  if (ec) Debug::LogError(std::string(errorPrefix) + folder.string() + ": " + ec.message());
}

bool StoreFiles::KeepDamagedCopy(const std::string& path, std::string_view bytes, const std::string& what,
                                 size_t valuesRead) {
  const std::string bad = DamagedName(path);
  std::string error;
  const std::string head = what + ". Прочитано значений: " + std::to_string(valuesRead) + ". ";
  if (AtomicFile::Write(bad, bytes, &error)) {
    Debug::LogWarning(head + "Копия повреждённого файла сохранена как " + bad);
    return true;
  }
  Debug::LogWarning(head + "Копию повреждённого файла сохранить не удалось: " + error);
  return false;
}

void StoreFiles::MoveAside(const std::string& path) {
  // Where rename refuses to replace an existing .bad file, the damaged file is removed instead and
  // its content is not kept by this call.
  if (std::rename(path.c_str(), DamagedName(path).c_str()) == 0) return;
  std::error_code ec;
  fs::remove(path, ec);
}

void StoreFiles::KeyReports::ReportUnsavable(const std::vector<std::string>& keys, std::string_view what) {
  for (const std::string& key : keys) {
    // insert yields false for a key already in the set, which silences repeats even under a
    // different `what`.
    if (!reported_.insert(key).second) continue;
    Debug::LogError(std::string(what) + " \"" + key +
                    "\" не может быть именем XML-элемента: значение хранится только до выхода из игры.");
  }
}

}  // namespace zelv
