#include "game/storage/Logging.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/formats/Culture.h"
#include "engine/platform/Application.h"

namespace zelv {

void Logging::Reflect(TypeBuilder<Logging>& t) {
  t.Field("logFileName", &Logging::logFileName);
}

namespace {

std::function<std::time_t()>& Clock() {
  static std::function<std::time_t()> clock;
  return clock;
}

const char* TagPiece(LogType type) {
  switch (type) {
    case LogType::Log: return "][LOG] ";
    case LogType::Warning: return "][WARNING] ";
    case LogType::Error: return "][ERROR] ";
    case LogType::Assert: return "][ASSERT] ";
    case LogType::Exception: return "][EXCEPTION] ";
  }
  return nullptr;
}

// One open-append-close. False on any failure; never logs.
bool AppendToFile(const std::string& path, std::string_view text, int& err) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    err = errno;
    return false;
  }
  // Where this append starts, so that a write cut short (a full disk) can be
  // taken back: a line goes in whole or not at all, never half a character
  // with the next line glued to it.
  struct stat st {};
  const bool sized = ::fstat(fd, &st) == 0;
  size_t done = 0;
  bool ok = true;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (!ok && done > 0 && sized) {
    while (::ftruncate(fd, st.st_size) != 0 && errno == EINTR) {
    }
  }
  if (::close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  return ok;
}

}  // namespace

std::string Logging::Now() {
  std::time_t t = Clock() ? Clock()() : std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return Culture::Current().FormatGeneralDateTime(local);
}

void Logging::SetClockForTests(std::function<std::time_t()> clock) { Clock() = std::move(clock); }

std::string Logging::FormatLine(const std::string& message, LogType type, const std::string& now) {
  const char* tag = TagPiece(type);
  if (!tag) return message + "\n";
  return "[" + now + tag + message + "\n";
}

void Logging::StartForProcess() {
  if (instance.get()) return;
  GameObject::Create("Logging")->AddComponent<Logging>();
}

void Logging::WriteToLogFile(std::string_view message) {
  if (Logging* living = instance.get()) living->Append(message);
}

void Logging::Awake() {
  logFilePath = Application::persistentDataPath();
  std::error_code ec;
  std::filesystem::create_directories(logFilePath, ec);
  if (!ClaimInstance(this)) return;
  Append("\n");
  Append("Логирование началось: " + Now() + "\n");
  Append("Модель устройства: " + SystemInfo::deviceModel() + "\n");
  Append("Версия игры: " + Application::version() + "\n");
  Append("\n");
  handlerId_ = Debug::AddLogHandler(
      [this](const std::string& message, const std::string& stackTrace, LogType type) { HandleLog(message, stackTrace, type); });
}

void Logging::OnDestroy() {
  if (handlerId_) Debug::RemoveLogHandler(handlerId_);
  handlerId_ = 0;
}

void Logging::HandleLog(const std::string& message, const std::string&, LogType type) {
  // The stack trace stays out of the file: one message, one line (or the
  // lines of its own text).
  Append(FormatLine(message, type, Now()));
}

std::string Logging::FilePath() const { return (std::filesystem::path(logFilePath) / logFileName).string(); }

void Logging::Append(std::string_view text) {
  int err = 0;
  if (AppendToFile(FilePath(), text, err)) {
    appendFailing_ = false;
    return;
  }
  // Not through the engine log: that would come back here and fail again.
  // One note on stderr per run of failures is enough.
  if (!appendFailing_) {
    std::fprintf(stderr, "Zelv.log: cannot append to %s (%s); messages are dropped\n", FilePath().c_str(),
                 std::strerror(err));
  }
  appendFailing_ = true;
}

}  // namespace zelv
