/*
 * Swaps a file's whole contents in one step by filling a temporary file in the same folder and
 * renaming it over the target. Write and Replace share WriteAndRename: Write has it flush the file
 * and the folder before returning, while Replace skips both and hands the path to BackgroundSync,
 * whose default flush comes back here through SyncFolderOf. TempName and RemoveLeftovers must
 * agree on the ".tmp-" part of the name, or strays are no longer found. Error texts come from
 * errno, so it has to be saved before any clean-up call.
 */
#include "engine/formats/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/formats/BackgroundSync.h"

namespace zelv {

namespace {

std::string Reason(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// A write may take fewer bytes than offered, so the loop goes on from `done`: if 4,096 of 10,000
// bytes were taken, the next call offers the other 5,904. On false, errno holds the reason for the
// caller.
bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A result of zero sets no errno, so one is supplied for the message; trying again could loop
    // forever.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// A name beside the target that no other writer (thread or process) picks.
std::string TempName(const std::string& path) {
  // The process id keeps processes apart, and the atomic counter keeps the threads of one process
  // apart.
  static std::atomic<unsigned> counter{0};
  return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

bool WriteAndRename(const std::string& path, std::string_view bytes, bool flush, std::string* error) {
  std::string temp;
  int fd = -1;
  // O_EXCL refuses a name that exists, such as a stray of a dead process that had the same id; the
  // next attempt then uses the next counter value. Another error would only repeat, so it ends the
  // loop.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = TempName(path);
    // 0666 under the process's umask, as for any file the program creates.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    SetError(error, Reason("Cannot create", temp, errno));
    return false;
  }
  // Reads errno first, because close and unlink may overwrite it.
  auto fail = [&](const char* what) {
    int err = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    SetError(error, Reason(what, temp, err));
    return false;
  };
  if (!WriteAll(fd, bytes)) return fail("Cannot write");
  if (flush && ::fsync(fd) != 0) return fail("Cannot flush");
  int closed = ::close(fd);
  // Cleared before the check, so that `fail` does not close the descriptor a second time.
  fd = -1;
  if (closed != 0) return fail("Cannot close");
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    SetError(error, Reason("Cannot replace", path, err));
    return false;
  }
  // Make the rename itself durable. The new file is in place either way, so a
  // folder that cannot be flushed is not a failure of the write.
  if (flush) AtomicFile::SyncFolderOf(path);
  return true;
}

}  // namespace

bool AtomicFile::Write(const std::string& path, std::string_view bytes, std::string* error) {
  return WriteAndRename(path, bytes, true, error);
}

bool AtomicFile::Replace(const std::string& path, std::string_view bytes, std::string* error) {
  // The rename frees the old file, which on ext4 costs more than the whole write
  // (about 0.1 ms); held open here, it is freed when the background writer closes it.
  const int old = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Until the replacement succeeds the old file's descriptor is owned here; afterwards CloseLater
  // takes it over. It is -1 when there was no old file to open.
  if (!WriteAndRename(path, bytes, false, error)) {
    if (old >= 0) ::close(old);
    return false;
  }
  BackgroundSync& sync = BackgroundSync::Shared();
  if (old >= 0) sync.CloseLater(old);
  sync.Request(path);
  return true;
}

void AtomicFile::FlushPendingReplacements() { BackgroundSync::Shared().FlushNow(); }

size_t AtomicFile::PendingFlushes() { return BackgroundSync::Shared().pending(); }

void AtomicFile::SyncFolderOf(const std::string& path) {
  // A bare name such as "save.dat" has no parent part; its folder is the working directory.
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

void AtomicFile::RemoveLeftovers(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const std::string prefix = target.filename().string() + ".tmp-";
  const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::error_code ec;
  // A folder that cannot be opened sets `ec`, and the loop never starts. A successful increment
  // clears `ec` again, so a file that cannot be removed does not end the walk.
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().rfind(prefix, 0) == 0) fs::remove(it->path(), ec);
  }
}

bool AtomicFile::ReadAll(const std::string& path, std::string& bytes, std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, Reason("Cannot open", path, errno));
    return false;
  }
  // Collected apart from `bytes`, so a failed read leaves the caller's string as it was. An empty
  // file gives an empty string and true.
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      SetError(error, Reason("Cannot read", path, err));
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  bytes = std::move(out);
  return true;
}

}  // namespace zelv
