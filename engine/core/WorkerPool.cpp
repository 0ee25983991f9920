/*
 * Worker threads share one queue: Run takes the oldest entry under the mutex but calls it with the
 * mutex released, so jobs can overlap and new ones can be queued meanwhile.
 */
#include "engine/core/WorkerPool.h"

#include <algorithm>

namespace zelv {

WorkerPool& WorkerPool::Shared() {
  // hardware_concurrency may return 0 when the count is unknown; 0 - 1 = -1 is then clamped to one
  // thread.
  static WorkerPool pool(std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, 4));
  return pool;
}

WorkerPool::WorkerPool(int threads) {
  for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, so a worker between testing the condition and falling asleep can't miss
    // the wake-up.
    stopping_ = true;
    queue_.clear();  // jobs not taken yet are run by whoever waits for them
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::Enqueue(std::function<void()> run) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(run));
  }
  wake_.notify_one();
}

void WorkerPool::Run() {
  for (;;) {
    std::function<void()> run;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      run = std::move(queue_.front());
      queue_.pop_front();
    }
    run();
  }
}

}  // namespace zelv
