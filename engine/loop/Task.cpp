/*
 * Runs coroutine tasks from wait to wait on a single thread. Start wraps a coroutine in a
 * TaskState and resumes it; the code then runs until an awaiter records in that state what it
 * waits for and which frame is innermost. Waits on time, frames or conditions go through Enqueue
 * into a list that a later pass resumes from, while a wait on another task is answered by that
 * task's Stop or Finish. Resume is the one place that enters a coroutine, so it also handles what
 * follows: the end of the task, or a stop requested while it ran.
 */
#include "engine/loop/Task.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Time.h"
#include "engine/platform/Debug.h"

namespace zelv {

// Hands control straight back to the frame that awaited this one. A top-level frame has no
// continuation, so the no-op handle returns control to Resume, which then sees root.done().
std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    if (p.state) p.state->current = p.continuation;
    return p.continuation;
  }
  return std::noop_coroutine();
}

// The child shares the parent's TaskState, so a wait deep inside nested tasks suspends the whole
// task. Returning the child's handle starts it, since it was created suspended.
std::coroutine_handle<> Task::SubTaskAwaiter::await_suspend(Handle parent) noexcept {
  auto& cp = child.promise();
  cp.state = parent.promise().state;
  cp.continuation = parent;
  if (cp.state) cp.state->current = child;
  return child;
}

void Task::SubTaskAwaiter::await_resume() {
  // Carries an exception up one level at a time; if no frame catches it, it ends in the root's
  // promise, where Finish logs it.
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

TaskState::~TaskState() {
  if (root) {
    root.destroy();
    root = {};
  }
}

void TaskHandle::Stop() {
  if (s_ && World::Exists()) World::Get().tasks().Stop(s_);
}

// This wait enters no scheduler list. The target keeps a weak pointer to the waiter, and `awaited`
// keeps the target's state alive meanwhile.
void TaskHandle::Awaiter::await_suspend(Task::Handle h) {
  TaskState* s = h.promise().state;
  s->current = h;
  s->wait = TaskWait::TaskDone;
  s->awaited = target;
  target->waiters.push_back(s->self);
}

bool WaitAwaiter::await_ready() {
  // A condition that already holds, or an empty one, goes on without suspending. The other kinds
  // suspend even for 0 seconds.
  if (kind == TaskWait::Condition) return predicate ? predicate() : true;
  return false;
}

void WaitAwaiter::await_suspend(Task::Handle h) {
  TaskState* s = h.promise().state;
  s->current = h;
  s->wait = kind;
  s->issuedFrame = Time::frameCount();
  if (kind == TaskWait::GameTime) s->until = Time::timeAsDouble() + amount;
  if (kind == TaskWait::RealTime) s->until = Time::realtimeSinceStartupAsDouble() + amount;
  s->predicate = std::move(predicate);
  World::Get().tasks().Enqueue(s);
}

TaskScheduler::~TaskScheduler() {
  shuttingDown_ = true;
  for (auto& s : all_) {
    // Set before the frame goes, so that Stop and Resume return at once if a destructor in the
    // frame reaches this task again.
    s->stopped = true;
    ended_ = true;
    DestroyFrame(*s);
  }
}

TaskHandle TaskScheduler::Start(Component* owner, Task task, std::string name) {
  if (!task.valid()) return {};
  auto s = std::make_shared<TaskState>();
  s->self = s;
  s->owner = owner;
  s->name = std::move(name);
  s->root = task.release();
  // Must be set before the first resume, because the awaiters find the task through the promise.
  s->root.promise().state = s.get();
  s->current = s->root;
  all_.push_back(s);
  // Known to the owner before it runs, so a task that disables its own component ends.
  if (owner) owner->AdoptTask(s);
  Resume(s);
  return TaskHandle(s);
}

void TaskScheduler::DestroyFrame(TaskState& s) {
  if (s.root) {
    auto r = s.root;
    // Cleared before destroy(), so destructors of the frame's locals that come back here find no
    // frame to destroy twice.
    s.root = {};
    s.current = {};
    r.destroy();
  }
}

void TaskScheduler::Stop(const std::shared_ptr<TaskState>& s) {
  if (!s || s->done || s->stopped) return;
  s->stopped = true;
  ended_ = true;
  if (s->owner) s->owner->ForgetTask(s.get());
  auto waiters = std::move(s->waiters);
  // A running coroutine cannot be destroyed under its own feet. It goes on to its next wait, and
  // Resume then destroys it.
  if (!s->running) DestroyFrame(*s);
  for (auto& w : waiters) {
    if (auto ws = w.lock(); ws && !ws->stopped && !ws->done && ws->wait == TaskWait::TaskDone) Resume(ws);
  }
}

void TaskScheduler::StopAll(Component* owner) {
  // The owner keeps the list of its running tasks, so removing a component costs its
  // own tasks, not a walk of every task in the world.
  if (owner) owner->StopAllCoroutines();
}

void TaskScheduler::Enqueue(TaskState* raw) {
  // The list needs shared ownership, which the raw pointer in the promise cannot give.
  auto s = raw->self.lock();
  if (!s) return;
  s->queued = true;
  switch (s->wait) {
    case TaskWait::EndOfFrame: endList_.push_back(s); break;
    case TaskWait::FixedStep: fixedList_.push_back(s); break;
    default: frameList_.push_back(s); break;
  }
}

void TaskScheduler::Resume(const std::shared_ptr<TaskState>& s) {
  if (s->stopped || s->done || !s->current) return;
  s->running = true;
  // The old wait is cleared before resuming, as the coroutine may record its next one before
  // resume() returns.
  s->wait = TaskWait::None;
  s->awaited.reset();
  s->predicate = nullptr;
  auto h = s->current;
  h.resume();
  s->running = false;
  if (s->stopped) {
    DestroyFrame(*s);
    return;
  }
  if (s->root && s->root.done()) Finish(s);
}

void TaskScheduler::Finish(const std::shared_ptr<TaskState>& s) {
  s->done = true;
  ended_ = true;
  // The error lives in the promise, so it is read before DestroyFrame. Tasks awaiting the handle
  // are resumed but do not receive it.
  if (auto err = s->root.promise().error) {
    try {
      std::rethrow_exception(err);
    } catch (const std::exception& e) {
      Debug::LogException(e);
    } catch (...) {
      Debug::LogException(std::string_view("unknown exception in a timed task"));
    }
  }
  DestroyFrame(*s);
  if (s->owner) s->owner->ForgetTask(s.get());
  auto waiters = std::move(s->waiters);
  for (auto& w : waiters) {
    if (auto ws = w.lock(); ws && !ws->stopped && !ws->done && ws->wait == TaskWait::TaskDone) Resume(ws);
  }
}

bool TaskScheduler::Ready(const TaskState& s) const {
  uint64_t frame = Time::frameCount();
  // A wait issued in frame 10 is ready in frame 11 at the earliest, even one of 0 seconds.
  if (frame <= s.issuedFrame) return false;
  switch (s.wait) {
    case TaskWait::NextFrame: return true;
    // Frame lengths such as 0.02 are not exact in binary; a microsecond of slack keeps
    // "0.1 s at 0.02 s per frame" at five frames instead of six.
    case TaskWait::GameTime: return Time::timeAsDouble() >= s.until - 1e-6;
    case TaskWait::RealTime: return Time::realtimeSinceStartupAsDouble() >= s.until - 1e-6;
    case TaskWait::Condition: return !s.predicate || s.predicate();
    default: return false;
  }
}

void TaskScheduler::RunFramePass() {
  // The pass works in lists kept between frames (their room stays), so a frame with
  // thousands of waiting tasks allocates nothing. Tasks queued while it runs go into
  // frameList_ and follow those still waiting.
  std::vector<std::shared_ptr<TaskState>> nestedList, nestedKeep;  // a pass within a pass
  const bool outer = !inPass_;
  inPass_ = true;
  std::vector<std::shared_ptr<TaskState>>& list = outer ? passList_ : nestedList;
  std::vector<std::shared_ptr<TaskState>>& keep = outer ? keepList_ : nestedKeep;
  // Leaves frameList_ empty for waits issued during the pass, so the loop never sees its own list
  // grow.
  list.swap(frameList_);
  keep.reserve(list.size());
  for (auto& s : list) {
    if (s->stopped || s->done) {
      s->queued = false;
      continue;
    }
    bool ready = false;
    try {
      ready = Ready(*s);
    } catch (const std::exception& e) {
      Debug::LogException(e);
      Stop(s);
      continue;
    }
    if (ready) {
      // Cleared before Resume, which may queue the task again and set it back to true.
      s->queued = false;
      Resume(s);
    } else {
      keep.push_back(std::move(s));
    }
  }
  list.clear();
  // With A, B and C waiting and only B ready and waiting anew, keep holds A, C and frameList_
  // holds B, giving A, C, B.
  keep.insert(keep.end(), std::make_move_iterator(frameList_.begin()), std::make_move_iterator(frameList_.end()));
  frameList_.clear();
  frameList_.swap(keep);
  if (outer) inPass_ = false;
  Purge();
}

void TaskScheduler::RunQueued(std::vector<std::shared_ptr<TaskState>>& queue) {
  std::vector<std::shared_ptr<TaskState>> nested;
  const bool outer = !inPass_;
  inPass_ = true;
  std::vector<std::shared_ptr<TaskState>>& list = outer ? passList_ : nested;
  // The queue is emptied first, so a task that waits for the same pass again runs in the next one,
  // not in an endless loop here.
  list.swap(queue);
  for (auto& s : list) {
    s->queued = false;
    if (!s->stopped && !s->done) Resume(s);
  }
  list.clear();
  if (outer) inPass_ = false;
}

void TaskScheduler::RunEndOfFramePass() { RunQueued(endList_); }

void TaskScheduler::RunFixedPass() { RunQueued(fixedList_); }

void TaskScheduler::Purge() {
  // Only a task that ended since the last purge leaves something to remove.
  if (!ended_) return;
  ended_ = false;
  all_.erase(std::remove_if(all_.begin(), all_.end(), [](const auto& s) { return s->done || s->stopped; }), all_.end());
}

size_t TaskScheduler::count() const {
  size_t n = 0;
  // Ended tasks stay in all_ until the next Purge, so its size alone would count too many.
  for (auto& s : all_) n += (!s->done && !s->stopped);
  return n;
}

}  // namespace zelv
