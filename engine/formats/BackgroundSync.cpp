#include "engine/formats/BackgroundSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/formats/AtomicFile.h"

namespace zelv {

BackgroundSync::BackgroundSync(std::chrono::milliseconds delay, SyncFunction sync)
    : delay_(delay), sync_(std::move(sync)) {}

BackgroundSync::~BackgroundSync() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  FlushNow();
}

BackgroundSync& BackgroundSync::Shared() {
  // Half a second: a burst of changes (a slider being dragged) costs one flush, and
  // a power cut loses at most the last second.
  static BackgroundSync instance(std::chrono::milliseconds(500));
  return instance;
}

void BackgroundSync::Request(const std::string& path) {
  bool first;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    first = waiting_.empty();
    if (first) due_ = std::chrono::steady_clock::now() + delay_;
    waiting_.insert(path);
    if (!thread_.joinable() && !stopping_) thread_ = std::thread([this] { Run(); });
  }
  // Only the first request of a round wakes the thread: the others of a burst find
  // it waiting for the round's time already, and a wake-up each would cost a switch.
  if (first) wake_.notify_all();
}

void BackgroundSync::CloseLater(int fd) {
  bool batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_.push_back(fd);
    batch = closing_.size() == kCloseBatch;
    if (!thread_.joinable() && !stopping_) thread_ = std::thread([this] { Run(); });
  }
  if (batch) wake_.notify_all();
}

void BackgroundSync::FlushNow() {
  std::lock_guard<std::mutex> round(syncing_);
  SyncWaiting();
}

size_t BackgroundSync::pending() {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_.size() + inFlight_;
}

size_t BackgroundSync::waitingToClose() {
  std::lock_guard<std::mutex> lock(mutex_);
  return closing_.size();
}

void BackgroundSync::CloseAll(std::vector<int>& fds) {
  for (int fd : fds) ::close(fd);
  fds.clear();
}

void BackgroundSync::SyncWaiting() {
  std::set<std::string> paths;
  std::vector<int> closing;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    paths.swap(waiting_);
    closing.swap(closing_);
    inFlight_ = paths.size();
  }
  CloseAll(closing);
  for (const std::string& path : paths) {
    sync_(path);
    std::lock_guard<std::mutex> lock(mutex_);
    --inFlight_;
  }
}

void BackgroundSync::Run() {
  for (;;) {
    std::vector<int> closing;
    bool syncNow = false;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      for (;;) {
        if (stopping_) return;  // the destructor flushes and closes what is left
        if (closing_.size() >= kCloseBatch) break;
        if (!waiting_.empty()) {
          if (std::chrono::steady_clock::now() >= due_) {
            syncNow = true;
            break;
          }
          wake_.wait_until(lock, due_);
        } else {
          wake_.wait(lock);
        }
      }
      if (!syncNow) closing.swap(closing_);
    }
    if (syncNow) {
      std::lock_guard<std::mutex> round(syncing_);
      SyncWaiting();
    } else {
      CloseAll(closing);
    }
  }
}

void BackgroundSync::FlushFileAndFolder(const std::string& path) {
  // The file may have been replaced again since: the newest one is flushed then,
  // which is what the later request asked for too. A file removed since is skipped.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    // No log here: this may run while the program ends and the log is gone.
    if (::fsync(fd) != 0) std::fprintf(stderr, "Could not flush %s: %s\n", path.c_str(), std::strerror(errno));
    ::close(fd);
  }
  AtomicFile::SyncFolderOf(path);
}

}  // namespace zelv
