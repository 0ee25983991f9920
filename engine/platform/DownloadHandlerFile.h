#pragma once
// Streams the body into a file. It writes under a temporary name beside the target
// and renames it over the target only when the whole body arrived, so a failed or
// aborted download leaves neither a half file nor a damaged earlier copy.
#include <cstdio>
#include <string>

#include "engine/platform/DownloadHandler.h"

namespace zelv {

class DownloadHandlerFile : public DownloadHandler {
 public:
  explicit DownloadHandlerFile(std::string path);
  ~DownloadHandlerFile() override;

  const std::string& path() const { return path_; }
  // The name written to while the download runs.
  std::string temporaryPath() const { return path_ + ".download"; }

  bool Open(std::string& error) override;
  bool Write(const char* bytes, size_t count, std::string& error) override;
  bool Close(bool success, std::string& error) override;

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

}  // namespace zelv
