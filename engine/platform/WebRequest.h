#pragma once
// Reading a whole file or an HTTP(S) GET, off the main thread.
//
//   auto request = WebRequest::Get(Application::streamingAssetsPath() + "/Localization/Russian.xml");
//   auto op = request->SendWebRequest();
//   co_await WaitUntil([&] { return op->isDone; });
//   if (op->result == WebRequestResult::Success) Use(op->text());
//
// `Get` takes a plain path, a file:// URL or an http:// / https:// URL. The transfer
// runs on its own worker thread; the operation's fields are refreshed on the main
// thread at the start of every frame (and by Poll or Wait outside a frame loop), so
// a timed task can read them without locking. HTTP goes through libcurl with TLS
// verification on, a connect timeout, a stall timeout and a redirect limit; only
// http and https are followed. Every request, local or remote, has an overall
// deadline and a body size cap by default, so neither a server that drips a few
// bytes a second nor an endless body can hold a request or the memory for ever.
// Only regular local files are read (a pipe or a device could block the worker).
// Results are kept until the operation is dropped; the world aborts and joins
// whatever still runs when it ends.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/DownloadHandler.h"

namespace zelv {

struct WebRequestState;

enum class WebRequestResult {
  InProgress,
  Success,
  ConnectionError,      // cannot reach the file or host, timeouts, aborted, cut off
  ProtocolError,        // the server answered with an error status, or too many redirects
  DataProcessingError,  // the handler could not take the body (a file that cannot be
                        // written, a body over the request's size cap)
};

const char* WebRequestResultName(WebRequestResult result);

// What a sent request reports, polled from the main thread.
class WebRequestOperation {
 public:
  ~WebRequestOperation();

  bool isDone = false;
  // Download progress 0..1: downloadedBytes / totalBytes while the size is known,
  // 1 once done with success.
  float progress = 0;
  std::uint64_t downloadedBytes = 0;
  std::int64_t totalBytes = -1;  // -1 while the size is not known
  WebRequestResult result = WebRequestResult::InProgress;
  std::string error;      // empty unless the request failed
  long responseCode = 0;  // the HTTP status of the last response; 0 for files
  std::shared_ptr<DownloadHandler> downloadHandler;
  std::string url;

  bool succeeded() const { return isDone && result == WebRequestResult::Success; }
  // The body as text when the handler keeps it in memory (the default); else empty.
  std::string text() const;

  // Asks the transfer to stop; it ends as a connection error "Request aborted" and a
  // file download leaves no file behind. The fields change at the next refresh.
  void Abort();
  // Refreshes the fields from the worker (done by the world every frame).
  void Poll();
  // Blocks until the transfer ends or `timeoutSeconds` pass (negative: no limit);
  // returns isDone. For tools and start-up code outside the frame loop.
  bool Wait(double timeoutSeconds = -1);

 private:
  friend class WebRequest;
  std::shared_ptr<WebRequestState> state_;
};

class WebRequest {
 public:
  static std::shared_ptr<WebRequest> Get(const std::string& url);

  std::string url;
  // Receives the body; a DownloadHandlerBuffer unless set before sending.
  std::shared_ptr<DownloadHandler> downloadHandler;
  static constexpr int kDefaultTimeout = 600;
  static constexpr std::uint64_t kDefaultMaxBytes = 256ull << 20;

  // Seconds for the whole request (connecting, redirects and the body); 0: no limit.
  int timeout = kDefaultTimeout;
  // The largest body accepted, in bytes; a longer one fails as a data processing
  // error and is not kept. 0: no limit.
  std::uint64_t maxBytes = kDefaultMaxBytes;
  int connectTimeout = 15;   // seconds to reach the host
  int stallTimeout = 30;     // a transfer below 1 byte/s for this long fails
  int redirectLimit = 5;

  // Starts the transfer on a worker thread. A request is sent once; sending again
  // returns the same operation.
  std::shared_ptr<WebRequestOperation> SendWebRequest();
  void Abort();
  const std::shared_ptr<WebRequestOperation>& operation() const { return operation_; }

 private:
  std::shared_ptr<WebRequestOperation> operation_;
};

}  // namespace zelv
