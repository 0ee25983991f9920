#pragma once
// The engine log: information, warning, error, assertion and exception messages.
// Every message reaches the registered handlers (the log file writer hangs on them)
// and, unless switched off, a stderr sink. Handlers run on the main thread only;
// messages logged from other threads wait until the main loop delivers them.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace zelv {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

using LogHandler = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  static void LogAssertion(std::string_view message);
  static void LogException(const std::exception& e);
  static void LogException(std::string_view message);
  static void LogMessage(LogType type, std::string_view message, std::string_view stackTrace = {});

  // Returns an id for RemoveLogHandler. Handlers are called in registration order.
  static int AddLogHandler(LogHandler handler);
  static void RemoveLogHandler(int id);

  // The stderr sink is on by default; tests and tools may silence it.
  static void SetStderrSink(bool on);
  // Only messages of this type or more severe reach stderr (Log lets everything through).
  static void SetStderrLevel(LogType minimum);

  // Marks the calling thread as the main thread (done by the world on creation).
  static void SetMainThread();
  // Delivers messages that other threads logged; called by the main loop each frame.
  static void FlushPending();

  // Counters for summaries: errors, assertions and exceptions since the last reset.
  static int ErrorCount();
  static int ExceptionCount();
  static void ResetCounters();
};

}  // namespace zelv
