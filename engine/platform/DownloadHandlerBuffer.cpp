/*
 * Collects a response body in one string, chunk by chunk, and gives it out as text or raw bytes
 * once the request is done.
 */
#include "engine/platform/DownloadHandlerBuffer.h"

#include <new>

namespace zelv {

std::string DownloadHandlerBuffer::text() const {
  if (!isDone()) return {};
  if (buffer_.size() >= 3 && buffer_.compare(0, 3, "\xEF\xBB\xBF") == 0) return buffer_.substr(3);
  return buffer_;
}

std::span<const std::uint8_t> DownloadHandlerBuffer::data() const {
  if (!isDone()) return {};
  return {reinterpret_cast<const std::uint8_t*>(buffer_.data()), buffer_.size()};
}

bool DownloadHandlerBuffer::Write(const char* bytes, size_t count, std::string& error) {
  try {
    buffer_.append(bytes, count);
  } catch (const std::bad_alloc&) {
    error = "Out of memory while receiving the response";
    return false;
  }
  return true;
}

// Swapping with a fresh string also releases the memory, which clear() need not do.
void DownloadHandlerBuffer::Discard() { std::string().swap(buffer_); }

}  // namespace zelv
