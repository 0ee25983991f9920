/*
 * Turns log calls into counter updates, stderr lines and handler calls. A message logged on the
 * main thread is delivered at once and the queue is drained after it; one from another thread is
 * only queued, and waits for the next log call on the main thread or for FlushPending. What a
 * handler logs is queued too, so deliveries do not nest. Everything shares one LogState whose
 * mutex is taken only around the queue, so the handler list, the counters and the sink settings
 * belong to the main thread.
 */
#include "engine/platform/Debug.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace zelv {

namespace {

struct Handler {
  int id;
  LogHandler fn;
};

struct Pending {
  LogType type;
  std::string message;
  std::string stack;
};

struct LogState {
  std::recursive_mutex mutex;  // a handler may log while the queue is drained
  std::vector<Handler> handlers;
  int nextId = 1;
  bool stderrOn = true;
  LogType stderrLevel = LogType::Log;
  // The thread that first touches the state counts as the main one until SetMainThread is called.
  std::thread::id mainThread = std::this_thread::get_id();
  std::deque<Pending> pending;  // from other threads, or logged while delivering
  bool delivering = false;
  int errors = 0;
  int exceptions = 0;
};

LogState& State() {
  static LogState* state = new LogState();  // outlives static destructors that still log
  return *state;
}

// Ranks by urgency, since the enum's own order puts Exception last. With the level at Warning (3),
// exceptions, errors, assertions and warnings pass, and Log (4) is dropped.
int Severity(LogType t) {
  switch (t) {
    case LogType::Exception: return 0;
    case LogType::Error: return 1;
    case LogType::Assert: return 2;
    case LogType::Warning: return 3;
    case LogType::Log: return 4;
  }
  return 4;
}

// The counters rise before the stderr filter is applied, so a silenced message still counts.
void Deliver(LogState& s, const Pending& p) {
  if (p.type == LogType::Error || p.type == LogType::Assert) s.errors++;
  if (p.type == LogType::Exception) s.exceptions++;
  if (s.stderrOn && Severity(p.type) <= Severity(s.stderrLevel)) {
    std::fprintf(stderr, "[%s] %s\n", LogTypeName(p.type), p.message.c_str());
  }
  // Copy so that a handler may add or remove handlers while being called.
  std::vector<Handler> handlers = s.handlers;
  for (auto& h : handlers) {
    try {
      h.fn(p.message, p.stack, p.type);
    } catch (...) {
      // A failing handler must not take down the code that logged.
    }
  }
}

// Call with the mutex held. Each message is taken off the queue before its delivery, because a
// handler may push new ones; the loop then sends those in the same pass.
void DeliverQueued(LogState& s) {
  while (!s.pending.empty()) {
    Pending p = std::move(s.pending.front());
    s.pending.pop_front();
    Deliver(s, p);
  }
}

}  // namespace

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error: return "ERROR";
    case LogType::Assert: return "ASSERT";
    case LogType::Warning: return "WARNING";
    case LogType::Log: return "LOG";
    case LogType::Exception: return "EXCEPTION";
  }
  return "LOG";
}

void Debug::Log(std::string_view m) { LogMessage(LogType::Log, m); }
void Debug::LogWarning(std::string_view m) { LogMessage(LogType::Warning, m); }
void Debug::LogError(std::string_view m) { LogMessage(LogType::Error, m); }
void Debug::LogAssertion(std::string_view m) { LogMessage(LogType::Assert, m); }
void Debug::LogException(const std::exception& e) { LogMessage(LogType::Exception, e.what()); }
void Debug::LogException(std::string_view m) { LogMessage(LogType::Exception, m); }

void Debug::LogMessage(LogType type, std::string_view message, std::string_view stackTrace) {
  LogState& s = State();
  Pending p{type, std::string(message), std::string(stackTrace)};
  if (std::this_thread::get_id() != s.mainThread) {
    std::lock_guard lock(s.mutex);
    s.pending.push_back(std::move(p));
    return;
  }
  if (s.delivering) {
    // A handler logged: deliver after the current message instead of recursing.
    std::lock_guard lock(s.mutex);
    s.pending.push_back(std::move(p));
    return;
  }
  // Set before the handlers run, so that whatever they log lands in the queue emptied just below.
  s.delivering = true;
  Deliver(s, p);
  {
    std::lock_guard lock(s.mutex);
    DeliverQueued(s);
  }
  s.delivering = false;
}

int Debug::AddLogHandler(LogHandler handler) {
  LogState& s = State();
  int id = s.nextId++;
  s.handlers.push_back({id, std::move(handler)});
  return id;
}

void Debug::RemoveLogHandler(int id) {
  auto& hs = State().handlers;
  for (auto it = hs.begin(); it != hs.end(); ++it) {
    if (it->id == id) {
      hs.erase(it);
      return;
    }
  }
}

void Debug::SetStderrSink(bool on) { State().stderrOn = on; }
void Debug::SetStderrLevel(LogType minimum) { State().stderrLevel = minimum; }
void Debug::SetMainThread() { State().mainThread = std::this_thread::get_id(); }

void Debug::FlushPending() {
  LogState& s = State();
  // Called from inside a handler: the delivery already under way drains the queue itself.
  if (s.delivering) return;
  s.delivering = true;
  {
    std::lock_guard lock(s.mutex);
    DeliverQueued(s);
  }
  s.delivering = false;
}

int Debug::ErrorCount() { return State().errors; }
int Debug::ExceptionCount() { return State().exceptions; }
void Debug::ResetCounters() {
  State().errors = 0;
  State().exceptions = 0;
}

}  // namespace zelv
