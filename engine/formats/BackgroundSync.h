#pragma once

// Flushes files to the disk from a thread of its own, so that a caller who has
// already written and renamed a file (safe against its own crash) does not wait
// for the disk. Each requested path is flushed at most `delay` after the first
// request that found nothing waiting; every request for it in that time shares the
// one flush. `FlushNow` and the destructor flush whatever is waiting, on the
// calling thread, and return only once every earlier request is on the disk.
// It also closes files for its callers (`CloseLater`): closing the last hold on a
// file that was renamed over frees it, which on ext4 costs more than writing it.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zelv {

class BackgroundSync {
 public:
  // Flushes one file and the folder that holds it (the rename into it).
  using SyncFunction = std::function<void(const std::string& path)>;

  explicit BackgroundSync(std::chrono::milliseconds delay, SyncFunction sync = FlushFileAndFolder);
  ~BackgroundSync();
  BackgroundSync(const BackgroundSync&) = delete;
  BackgroundSync& operator=(const BackgroundSync&) = delete;

  void Request(const std::string& path);
  // Closes `fd` on the thread: with the next round of flushes, or sooner once
  // kCloseBatch of them wait (so that a burst does not hold many files open).
  void CloseLater(int fd);
  static constexpr size_t kCloseBatch = 8;
  void FlushNow();
  // Paths requested and not yet flushed (a flush under way counts until it ends).
  size_t pending();
  size_t waitingToClose();

  // The process-wide instance (flushes within half a second), made at first use.
  static BackgroundSync& Shared();
  static void FlushFileAndFolder(const std::string& path);

 private:
  void Run();
  // Takes what is waiting, closes and flushes it; the caller holds syncing_.
  void SyncWaiting();
  void CloseAll(std::vector<int>& fds);

  const std::chrono::milliseconds delay_;
  const SyncFunction sync_;
  // Held for a whole round of flushes, so FlushNow waits for the thread's round.
  // Always taken before mutex_.
  std::mutex syncing_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::set<std::string> waiting_;
  std::vector<int> closing_;
  size_t inFlight_ = 0;
  std::chrono::steady_clock::time_point due_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace zelv
