#pragma once
// A few threads for work that can run ahead of the main thread (texture decodes,
// synthesised sounds): a load that asks for fifty of them starts no fifty threads.
// Jobs run in the order they came. Whoever waits for a job that no thread has
// taken yet runs it on its own thread instead of waiting behind the queue, and a
// job whose handle goes before any thread took it never runs; a handle that goes
// while its job runs waits for it, so a job may use what its handle's owner holds.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zelv {

class WorkerPool {
 public:
  template <class R>
  class Job {
   public:
    Job() = default;
    Job(Job&&) = default;
    Job& operator=(Job&& other) {
      Release();
      state_ = std::move(other.state_);
      return *this;
    }
    ~Job() { Release(); }
    bool valid() const { return state_ != nullptr; }
    // The job's result: run here if no thread has taken it, else waited for.
    R get() {
      auto s = std::move(state_);
      if (!s->claimed.exchange(true)) s->task();
      return s->result.get();
    }

   private:
    friend class WorkerPool;
    struct State {
      std::atomic<bool> claimed{false};
      std::packaged_task<R()> task;
      std::future<R> result;
    };
    void Release() {
      if (!state_) return;
      if (state_->claimed.exchange(true)) state_->result.wait();  // running: let it finish
      state_.reset();
    }
    std::shared_ptr<State> state_;
  };

  // The process-wide pool, made at first use: as many threads as the processor has
  // cores less one for the main thread, at least one and at most four.
  static WorkerPool& Shared();

  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  template <class F>
  auto Submit(F&& f) -> Job<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    Job<R> job;
    auto s = std::make_shared<typename Job<R>::State>();
    s->task = std::packaged_task<R()>(std::forward<F>(f));
    s->result = s->task.get_future();
    job.state_ = s;
    Enqueue([weak = std::weak_ptr<typename Job<R>::State>(s)] {
      auto s = weak.lock();
      if (s && !s->claimed.exchange(true)) s->task();
    });
    return job;
  }

 private:
  void Enqueue(std::function<void()> run);
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace zelv
