#pragma once
// Where a web request puts what it receives. The request's worker thread feeds the
// handler; the main thread reads the result only once the request is done (before
// that the accessors of the kinds below report nothing), so no locking is needed.
#include <cstdint>
#include <string>

namespace zelv {

class DownloadHandler {
 public:
  virtual ~DownloadHandler() = default;

  // True once the request that fed this handler has ended (main thread).
  bool isDone() const { return done_; }

  // Worker side. Each returns false with `error` filled to stop the transfer as a
  // data processing failure. Close is called exactly once after a successful Open,
  // with `success` telling whether the whole body arrived.
  virtual bool Open(std::string& error) { return true; }
  virtual bool Write(const char* bytes, size_t count, std::string& error) = 0;
  virtual bool Close(bool success, std::string& error) { return true; }
  // Drops what arrived of a body that ended in neither success nor an HTTP error
  // status (cut off, aborted, over the size cap), so a part is never taken for
  // the whole. Called after Close.
  virtual void Discard() {}

 private:
  friend class WebRequestOperation;
  bool done_ = false;
};

}  // namespace zelv
