#pragma once
// Mirrors every engine log message into "Zelv.log" in the persistent data
// folder. One instance lives for the whole process: the first one created
// survives scene loads and writes a header; any later one removes its own
// object at once, so a scene holding a Logging can be loaded many times.
//
// The file is UTF-8, only ever appended to. Each message becomes
// "[" + local date and time + "][WARNING] " + text (tags LOG, WARNING, ERROR,
// ASSERT, EXCEPTION), dates in the current culture's general form. Every
// append opens, writes and closes the file, so each line is on disk the
// moment it is logged. An append that fails (disk full, folder read-only) is
// dropped without disturbing the code that logged.
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/ProcessSingleton.h"
#include "engine/core/Ref.h"
#include "engine/platform/Debug.h"

namespace zelv {

template <class T>
class TypeBuilder;

class Logging : public Component, public ProcessSingleton<Logging> {
 public:
  ZELV_COMPONENT(Logging)
  static void Reflect(TypeBuilder<Logging>& t);

  std::string logFilePath;                // the folder of the log file
  std::string logFileName = "Zelv.log";

  // Creates the process's instance on an object of its own unless one lives, so
  // that messages logged while the first scene loads reach the file too.
  static void StartForProcess();

  // Appends `message` unchanged to the living instance's file; nothing without one.
  static void WriteToLogFile(std::string_view message);

  // The text of one message as it goes into the file, line feed included.
  static std::string FormatLine(const std::string& message, LogType type, const std::string& now);
  // The current local date and time in the current culture's general form.
  static std::string Now();
  // Replaces the clock behind Now() (nullptr: the system clock again).
  static void SetClockForTests(std::function<std::time_t()> clock);

  void Awake() override;
  void OnDestroy() override;

 private:
  void HandleLog(const std::string& message, const std::string& stackTrace, LogType type);
  void Append(std::string_view text);
  std::string FilePath() const;

  int handlerId_ = 0;
  bool appendFailing_ = false;
};

}  // namespace zelv
