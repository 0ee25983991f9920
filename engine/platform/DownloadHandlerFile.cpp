/*
 * Writes a download to a uniquely named file beside the target and renames it over the target at
 * the end. The order is Open, then any number of Write calls, then Close, which either syncs and
 * renames the temporary file or removes it; the destructor does the removal when Close never ran.
 * Open also sweeps out leftovers, telling them by the process id in their names.
 */
#include "engine/platform/DownloadHandlerFile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/formats/AtomicFile.h"

namespace zelv {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSuffix = ".download";

// Removes "<target>.<pid>-<n>.download" files whose process no longer runs.
void RemoveOrphans(const fs::path& target) {
  const std::string prefix = target.filename().string() + ".";
  const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::error_code ec;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The length test leaves at least one character between prefix and suffix, so the subtraction
    // below cannot wrap. For the target map.zip, the name map.zip.4242-0.download passes, with
    // 4242-0 as its middle.
    if (name.size() <= prefix.size() + std::strlen(kSuffix) || name.rfind(prefix, 0) != 0 ||
        !name.ends_with(kSuffix)) {
      continue;
    }
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - std::strlen(kSuffix));
    const size_t dash = middle.find('-');
    if (dash == 0 || dash == std::string::npos) continue;
    long long pid = 0;
    bool digits = true;
    for (size_t i = 0; i < dash && digits; ++i) {
      digits = middle[i] >= '0' && middle[i] <= '9';
      // Stops adding digits once past 2^40, so a very long number cannot overflow but still ends
      // up above the pid_t range.
      if (digits && pid < (1ll << 40)) pid = pid * 10 + (middle[i] - '0');
    }
    if (!digits) continue;
    // Signal 0 only tests whether the process exists. ESRCH alone means it is gone; a refusal for
    // lack of permission means it runs under another user, and its file stays.
    const bool gone = pid > INT32_MAX || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
    if (gone) {
      std::error_code removeError;
      fs::remove(it->path(), removeError);
    }
  }
}

}  // namespace

DownloadHandlerFile::DownloadHandlerFile(std::string path) : path_(std::move(path)) {}

DownloadHandlerFile::~DownloadHandlerFile() {
  if (file_) {
    std::fclose(file_);
    std::error_code ec;
    fs::remove(temp_, ec);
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
  RemoveOrphans(path_);
  static std::atomic<unsigned> counter{0};
  int fd = -1;
  // O_EXCL refuses an existing file, so a name already taken moves on to the next counter value;
  // any other error ends the attempts at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp_ = path_ + "." + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + kSuffix;
    fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd >= 0) file_ = ::fdopen(fd, "wb");
  if (!file_) {
    error = "Cannot write file " + temp_ + ": " + std::strerror(errno);
    if (fd >= 0) {
      ::close(fd);
      fs::remove(temp_, ec);
    }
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
    error = "Cannot write file " + temp_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool DownloadHandlerFile::Close(bool success, std::string& error) {
  bool ok = true;
  if (file_) {
    // A failed flush (a full disk) is a failed download, not a short file; the
    // bytes reach the disk before the rename, or a power cut right after it
    // could leave an empty file under the target's name.
    if (success && (std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0)) {
      error = "Cannot write file " + temp_ + ": " + std::strerror(errno);
      ok = false;
    }
    // Closes the handle after a failure as well, but reports its own error only when nothing
    // failed earlier.
    if (std::fclose(file_) != 0 && success && ok) {
      error = "Cannot write file " + temp_ + ": " + std::strerror(errno);
      ok = false;
    }
    file_ = nullptr;
  }
  std::error_code ec;
  if (success && ok) {
    fs::rename(temp_, path_, ec);
    if (ec) {
      error = "Cannot move " + temp_ + " to " + path_ + ": " + ec.message();
      ok = false;
    } else {
      AtomicFile::SyncFolderOf(path_);
    }
  }
  if (!success || !ok) fs::remove(temp_, ec);
  return ok;
}

}  // namespace zelv
