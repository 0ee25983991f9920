#pragma once
// Streams the body into a file. It writes under a temporary name beside the target
// and renames it over the target only when the whole body arrived and is on the
// disk, so a failed or aborted download, a crash or a power cut leaves neither a
// half file nor a damaged earlier copy.
//
// Each download has its own temporary name (target + "." + process id + "-" +
// counter + ".download"), so two downloads of one target never write into one
// file; the last to finish wins whole. Temporary files that an earlier process
// left behind when it died are removed when the next download of the target opens.
#include <cstdio>
#include <string>

#include "engine/platform/DownloadHandler.h"

namespace zelv {

class DownloadHandlerFile : public DownloadHandler {
 public:
  explicit DownloadHandlerFile(std::string path);
  ~DownloadHandlerFile() override;

  const std::string& path() const { return path_; }
  // The name written to while the download runs; empty before it opens.
  const std::string& temporaryPath() const { return temp_; }

  bool Open(std::string& error) override;
  bool Write(const char* bytes, size_t count, std::string& error) override;
  bool Close(bool success, std::string& error) override;

 private:
  std::string path_;
  std::string temp_;
  std::FILE* file_ = nullptr;
};

}  // namespace zelv
