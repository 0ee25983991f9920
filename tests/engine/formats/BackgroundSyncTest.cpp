#include "engine/formats/BackgroundSync.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <vector>

#include "engine/formats/AtomicFile.h"
#include "engine/platform/Application.h"

namespace zelv {
namespace {

using namespace std::chrono_literals;

// Records the flushes it is asked for, optionally holding the first one until let go.
struct Recorder {
  std::mutex mutex;
  std::vector<std::string> flushed;
  std::atomic<bool> holdFirst{false}, started{false}, release{false};

  BackgroundSync::SyncFunction Function() {
    return [this](const std::string& path) {
      if (holdFirst && !started.exchange(true)) {
        while (!release) std::this_thread::sleep_for(1ms);
      }
      std::lock_guard<std::mutex> lock(mutex);
      flushed.push_back(path);
    };
  }
  std::vector<std::string> Flushed() {
    std::lock_guard<std::mutex> lock(mutex);
    return flushed;
  }
};

bool WaitUntilIdle(BackgroundSync& sync) {
  for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
    if (sync.pending() == 0) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

TEST(BackgroundSyncTest, BurstOfRequestsIsFlushedOncePerFileByTheThread) {
  Recorder recorder;
  BackgroundSync sync(50ms, recorder.Function());
  for (int i = 0; i < 20; ++i) sync.Request("a");
  sync.Request("b");
  ASSERT_TRUE(WaitUntilIdle(sync));
  EXPECT_EQ(recorder.Flushed(), (std::vector<std::string>{"a", "b"}));
  // A later request starts a new round.
  sync.Request("a");
  ASSERT_TRUE(WaitUntilIdle(sync));
  EXPECT_EQ(recorder.Flushed(), (std::vector<std::string>{"a", "b", "a"}));
}

// With a delay no test outlives, only FlushNow and the end of the object flush.
TEST(BackgroundSyncTest, FlushNowAndTheEndFlushWhatIsWaiting) {
  Recorder recorder;
  {
    BackgroundSync sync(1h, recorder.Function());
    sync.Request("a");
    sync.Request("b");
    EXPECT_EQ(sync.pending(), 2u);
    EXPECT_TRUE(recorder.Flushed().empty());
    sync.FlushNow();
    EXPECT_EQ(sync.pending(), 0u);
    EXPECT_EQ(recorder.Flushed(), (std::vector<std::string>{"a", "b"}));
    sync.FlushNow();  // nothing waiting: nothing flushed again
    sync.Request("c");
  }
  EXPECT_EQ(recorder.Flushed(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(BackgroundSyncTest, FlushNowWaitsForTheRoundUnderWay) {
  Recorder recorder;
  recorder.holdFirst = true;
  BackgroundSync sync(0ms, recorder.Function());
  sync.Request("a");
  while (!recorder.started) std::this_thread::sleep_for(1ms);
  // The thread has taken "a" and is flushing it: a flush on demand must not return
  // before "a" is on the disk.
  EXPECT_EQ(sync.pending(), 1u);
  auto flushNow = std::async(std::launch::async, [&] { sync.FlushNow(); });
  EXPECT_EQ(flushNow.wait_for(50ms), std::future_status::timeout);
  recorder.release = true;
  flushNow.get();
  EXPECT_EQ(recorder.Flushed(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(sync.pending(), 0u);
}

// Files handed over to be closed wait for a round of flushes, or for a batch of them.
TEST(BackgroundSyncTest, ClosesHandedOverFilesInBatchesAndWithEveryRound) {
  Recorder recorder;
  BackgroundSync sync(1h, recorder.Function());
  auto isOpen = [](int fd) { return ::fcntl(fd, F_GETFD) != -1; };
  std::vector<int> fds;
  for (size_t i = 0; i + 1 < BackgroundSync::kCloseBatch; ++i) {
    fds.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    sync.CloseLater(fds.back());
  }
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(sync.waitingToClose(), BackgroundSync::kCloseBatch - 1);
  for (int fd : fds) EXPECT_TRUE(isOpen(fd));
  // The batch is full: the thread closes it without waiting for the round.
  sync.CloseLater(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  bool closed = false;
  for (auto end = std::chrono::steady_clock::now() + 10s; !closed && std::chrono::steady_clock::now() < end;) {
    closed = sync.waitingToClose() == 0;
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_TRUE(closed);
  EXPECT_TRUE(recorder.Flushed().empty());
  // A flush on demand closes what waits, at once.
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  sync.CloseLater(fd);
  sync.Request("a");
  sync.FlushNow();
  EXPECT_FALSE(isOpen(fd));
  EXPECT_EQ(recorder.Flushed(), (std::vector<std::string>{"a"}));
}

TEST(BackgroundSyncTest, ReplaceIsInPlaceAtOnceAndFlushedOnDemand) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(Application::persistentDataPath()) / "replace";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "file.txt").string();
  ASSERT_TRUE(AtomicFile::Replace(path, "first"));
  ASSERT_TRUE(AtomicFile::Replace(path, "second"));
  std::string bytes;
  ASSERT_TRUE(AtomicFile::ReadAll(path, bytes));
  EXPECT_EQ(bytes, "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left
  EXPECT_GE(AtomicFile::PendingFlushes(), 1u);
  AtomicFile::FlushPendingReplacements();
  EXPECT_EQ(AtomicFile::PendingFlushes(), 0u);

  std::string error;
  EXPECT_FALSE(AtomicFile::Replace((dir / "no" / "such.txt").string(), "x", &error));
  EXPECT_NE(error.find("Cannot create"), std::string::npos) << error;
  EXPECT_EQ(AtomicFile::PendingFlushes(), 0u);  // nothing to flush for a failed write
}

}  // namespace
}  // namespace zelv
