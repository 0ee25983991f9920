#pragma once
// Timed tasks: C++20 coroutines owned by a component.
//
//   Task Blink() {
//     while (true) {
//       Toggle();
//       co_await WaitForSeconds(0.5f);
//     }
//   }
//   StartCoroutine(Blink());
//
// Starting a task runs it at once up to its first wait. Waits: one frame, the end of
// the frame, one fixed step, seconds of game time, seconds of real time, until a
// condition holds (tested at once, then once per frame), until another task has
// finished, or a nested task (co_await SubTask()). A task ends when its component is
// disabled or removed, or when stopped through its handle. Main thread only.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelv {

class Component;
struct TaskState;

enum class TaskWait : uint8_t { None, NextFrame, EndOfFrame, FixedStep, GameTime, RealTime, Condition, TaskDone };

class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    TaskState* state = nullptr;            // the top-level task this frame runs in
    std::coroutine_handle<> continuation;  // the awaiting frame, for nested tasks
    std::exception_ptr error;
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Task() { Reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a task runs it as a nested part of the awaiting task.
  struct SubTaskAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();
  };
  SubTaskAwaiter operator co_await() && { return SubTaskAwaiter{h_}; }

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// Internal state of a started task; shared by the scheduler, the owner and handles.
struct TaskState {
  Component* owner = nullptr;
  Task::Handle root;
  std::coroutine_handle<> current;  // innermost suspended frame
  TaskWait wait = TaskWait::None;
  double until = 0;
  uint64_t issuedFrame = 0;
  std::function<bool()> predicate;
  std::shared_ptr<TaskState> awaited;
  std::vector<std::weak_ptr<TaskState>> waiters;
  std::weak_ptr<TaskState> self;
  std::string name;
  bool done = false;
  bool stopped = false;
  bool running = false;
  bool queued = false;  // sits in one of the scheduler's wait lists
  ~TaskState();
};

// A handle to a started task: test whether it still runs, stop it, or await it.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<TaskState> s) : s_(std::move(s)) {}
  bool IsRunning() const { return s_ && !s_->done && !s_->stopped; }
  explicit operator bool() const { return static_cast<bool>(s_); }
  void Stop();
  const std::shared_ptr<TaskState>& state() const { return s_; }
  bool operator==(const TaskHandle& o) const { return s_ == o.s_; }

  struct Awaiter {
    std::shared_ptr<TaskState> target;
    bool await_ready() const noexcept { return !target || target->done || target->stopped; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const { return Awaiter{s_}; }

 private:
  std::shared_ptr<TaskState> s_;
};

// The wait kinds.
struct WaitAwaiter {
  TaskWait kind;
  double amount = 0;
  std::function<bool()> predicate = nullptr;
  bool await_ready();
  void await_suspend(Task::Handle h);
  void await_resume() const noexcept {}
};

inline WaitAwaiter WaitForNextFrame() { return {TaskWait::NextFrame}; }
inline WaitAwaiter WaitForEndOfFrame() { return {TaskWait::EndOfFrame}; }
inline WaitAwaiter WaitForFixedUpdate() { return {TaskWait::FixedStep}; }
// Seconds of game time: stands still while the time scale is 0.
inline WaitAwaiter WaitForSeconds(double seconds) { return {TaskWait::GameTime, seconds}; }
// Seconds of real time: runs on while the game is paused.
inline WaitAwaiter WaitForSecondsRealtime(double seconds) { return {TaskWait::RealTime, seconds}; }
// Tested at once and then once per frame.
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {TaskWait::Condition, 0, std::move(condition)};
}
inline WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return {TaskWait::Condition, 0, [c = std::move(condition)] { return !c(); }};
}

// Runs the tasks of the world; one per world.
class TaskScheduler {
 public:
  TaskScheduler() = default;
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  TaskHandle Start(Component* owner, Task task, std::string name = {});
  void Stop(const std::shared_ptr<TaskState>& state);
  void StopAll(Component* owner);

  // Passes of the loop.
  void RunFramePass();
  void RunEndOfFramePass();
  void RunFixedPass();

  // Called by the awaiters.
  void Enqueue(TaskState* state);
  size_t count() const;  // tasks alive

 private:
  friend struct TaskState;
  void Resume(const std::shared_ptr<TaskState>& s);
  void Finish(const std::shared_ptr<TaskState>& s);
  void DestroyFrame(TaskState& s);
  bool Ready(const TaskState& s) const;
  void Purge();
  // Resumes every task of `queue` (emptied first; tasks queued meanwhile stay there).
  void RunQueued(std::vector<std::shared_ptr<TaskState>>& queue);

  std::vector<std::shared_ptr<TaskState>> frameList_, endList_, fixedList_;
  // The working lists of a pass, empty between passes.
  std::vector<std::shared_ptr<TaskState>> passList_, keepList_;
  bool inPass_ = false;  // passList_ and keepList_ are in use
  bool ended_ = false;   // a task of all_ has ended since the last purge
  std::vector<std::shared_ptr<TaskState>> all_;
  bool inFramePass_ = false, inEndPass_ = false, inFixedPass_ = false;
  bool shuttingDown_ = false;
};

}  // namespace zelv
