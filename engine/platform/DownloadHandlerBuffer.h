#pragma once
// Keeps the whole body in memory: the default handler of a web request.
#include <cstdint>
#include <span>
#include <string>

#include "engine/platform/DownloadHandler.h"

namespace zelv {

class DownloadHandlerBuffer : public DownloadHandler {
 public:
  // The body as text, without a leading UTF-8 byte order mark; empty until done.
  std::string text() const;
  // The body as received; empty until done.
  std::span<const std::uint8_t> data() const;

  bool Write(const char* bytes, size_t count, std::string& error) override;
  void Discard() override;

 private:
  std::string buffer_;
};

}  // namespace zelv
