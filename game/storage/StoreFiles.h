#pragma once
// File chores the settings and statistics stores share: the full path of a
// store file, its folder, and what to do with a damaged file.
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zelv {

class StoreFiles {
 public:
  StoreFiles() = delete;

  // Absolute and normalised.
  static std::string FullPath(const std::string& path);
  // Creates the folder that holds `path` if missing; a failure is logged as an
  // error starting with `errorPrefix` (the first save will then fail too).
  static void MakeFolderOf(const std::string& path, std::string_view errorPrefix);
  // The name a damaged store file is kept under.
  static std::string DamagedName(const std::string& path) { return path + ".bad"; }
  // Copies `bytes` (the damaged file's content) to DamagedName(path) and logs
  // a warning made of `what`, the number of values read and where the copy
  // went. False if the copy could not be written (also in the warning).
  static bool KeepDamagedCopy(const std::string& path, std::string_view bytes, const std::string& what,
                              size_t valuesRead);
  // Renames the file to DamagedName(path); removes it if that fails. In both
  // cases the file is gone from `path` afterwards (unless removing failed too).
  static void MoveAside(const std::string& path);

  // Keys that cannot be written to a file are reported once per key and process.
  class KeyReports {
   public:
    void ReportUnsavable(const std::vector<std::string>& keys, std::string_view what);
    void Clear() { reported_.clear(); }

   private:
    std::set<std::string> reported_;
  };
};

}  // namespace zelv
