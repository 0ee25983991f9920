#include "engine/platform/DownloadHandlerFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace zelv {

namespace fs = std::filesystem;

DownloadHandlerFile::DownloadHandlerFile(std::string path) : path_(std::move(path)) {}

DownloadHandlerFile::~DownloadHandlerFile() {
  if (file_) {
    std::fclose(file_);
    std::error_code ec;
    fs::remove(temporaryPath(), ec);
  }
}

bool DownloadHandlerFile::Open(std::string& error) {
  if (path_.empty()) {
    error = "No file path given for the download";
    return false;
  }
  std::error_code ec;
  fs::path parent = fs::path(path_).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (ec) {
    error = "Cannot create folder " + parent.string() + ": " + ec.message();
    return false;
  }
  file_ = std::fopen(temporaryPath().c_str(), "wb");
  if (!file_) {
    error = "Cannot write file " + temporaryPath() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool DownloadHandlerFile::Write(const char* bytes, size_t count, std::string& error) {
  if (!file_) {
    error = "The download file is not open";
    return false;
  }
  if (std::fwrite(bytes, 1, count, file_) != count) {
    error = "Cannot write file " + temporaryPath() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool DownloadHandlerFile::Close(bool success, std::string& error) {
  bool ok = true;
  if (file_) {
    // A failed flush (a full disk) is a failed download, not a short file.
    if (std::fclose(file_) != 0 && success) {
      error = "Cannot write file " + temporaryPath() + ": " + std::strerror(errno);
      ok = false;
    }
    file_ = nullptr;
  }
  std::error_code ec;
  if (success && ok) {
    fs::rename(temporaryPath(), path_, ec);
    if (ec) {
      error = "Cannot move " + temporaryPath() + " to " + path_ + ": " + ec.message();
      ok = false;
    }
  }
  if (!success || !ok) fs::remove(temporaryPath(), ec);
  return ok;
}

}  // namespace zelv
