/*
 * Registers a Debug log handler on construction and removes it by its id on destruction; in
 * between, messages grows in the order of arrival and Of filters it by type.
 */
#pragma once
// Collects the engine log messages logged while it lives.
#include <string>
#include <vector>

#include "engine/platform/Debug.h"

namespace zelv::testing {

class LogCapture {
 public:
  struct Message {
    LogType type;
    std::string text;
  };

  LogCapture() {
    Debug::SetMainThread();
    id_ = Debug::AddLogHandler([this](const std::string& m, const std::string&, LogType t) { messages.push_back({t, m}); });
  }
  ~LogCapture() { Debug::RemoveLogHandler(id_); }
  // The handler captures this, so a copy would receive nothing and remove the original's handler.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Of(LogType type) const {
    std::vector<std::string> out;
    for (const auto& m : messages)
      if (m.type == type) out.push_back(m.text);
    return out;
  }

  std::vector<Message> messages;

 private:
  int id_ = 0;
};

}  // namespace zelv::testing
