#include "engine/core/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

namespace zelv {
namespace {

// One thread, held busy by a first job until the test lets it go, so the jobs after
// it are surely still queued.
struct BlockedPool {
  WorkerPool pool{1};
  std::promise<void> release;
  std::promise<void> started;
  WorkerPool::Job<int> blocker = pool.Submit([this] {
    started.set_value();
    release.get_future().wait();
    return 0;
  });
  BlockedPool() { started.get_future().wait(); }
  ~BlockedPool() { Let(); }
  void Let() {
    if (!released) release.set_value();
    released = true;
  }
  bool released = false;
};

TEST(WorkerPoolTest, AJobNotTakenYetRunsOnTheThreadThatWaitsForIt) {
  BlockedPool b;
  std::thread::id ranOn;
  auto job = b.pool.Submit([&] {
    ranOn = std::this_thread::get_id();
    return 42;
  });
  EXPECT_EQ(job.get(), 42);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(job.valid());
}

TEST(WorkerPoolTest, AJobWhoseHandleGoesBeforeItStartsNeverRuns) {
  std::atomic<int> runs{0};
  {
    BlockedPool b;
    { auto dropped = b.pool.Submit([&] { return ++runs; }); }
    auto kept = b.pool.Submit([&] { return 10 + ++runs; });
    b.Let();
    EXPECT_EQ(kept.get(), 11);  // taken by the thread or run here, once
  }
  EXPECT_EQ(runs.load(), 1);
}

TEST(WorkerPoolTest, ResultsAndErrorsComeBackFromTheThreads) {
  WorkerPool pool(2);
  std::vector<WorkerPool::Job<int>> jobs;
  for (int i = 0; i < 20; ++i) jobs.push_back(pool.Submit([i] { return i * i; }));
  auto failing = pool.Submit([]() -> int { throw std::runtime_error("bad file"); });
  for (int i = 0; i < 20; ++i) EXPECT_EQ(jobs[i].get(), i * i);
  EXPECT_THROW(failing.get(), std::runtime_error);
}

}  // namespace
}  // namespace zelv
