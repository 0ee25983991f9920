/*
 * Runs each web request on a worker thread and brings its outcome back to the main thread.
 * SendWebRequest copies the settings into a shared state and starts the worker, where Run chooses
 * a file read or a curl transfer; both feed the download handler through WithHandler and report
 * through Finish. Poll copies the progress over and, once the request has finished, joins the
 * worker and publishes the result. An abort only sets a flag that the worker checks, so an aborted
 * request ends along the same path.
 */
#include "engine/platform/WebRequest.h"

#include <SDL.h>
#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/ContentFile.h"
#include "engine/platform/DownloadHandlerBuffer.h"
#include "engine/platform/WebRequestService.h"

namespace zelv {

// Shared by the operation (main thread) and the worker thread.
struct WebRequestState {
  // Fixed before the worker starts.
  std::string url;
  int timeout = 0, connectTimeout = 15, stallTimeout = 30, redirectLimit = 5;
  std::uint64_t maxBytes = 0;
  std::shared_ptr<DownloadHandler> handler;

  std::atomic<bool> abort{false};
  std::atomic<std::uint64_t> downloaded{0};
  // Stays -1 while the length is unknown.
  std::atomic<std::int64_t> total{-1};
  std::atomic<long> code{0};

  // Written by the worker before `finished` is set, read by the main thread after.
  WebRequestResult result = WebRequestResult::InProgress;
  std::string error;

  std::mutex mutex;
  std::condition_variable cv;
  bool finished = false;  // under mutex
  std::thread worker;
};

const char* WebRequestResultName(WebRequestResult r) {
  switch (r) {
    case WebRequestResult::InProgress: return "InProgress";
    case WebRequestResult::Success: return "Success";
    case WebRequestResult::ConnectionError: return "ConnectionError";
    case WebRequestResult::ProtocolError: return "ProtocolError";
    case WebRequestResult::DataProcessingError: return "DataProcessingError";
  }
  return "Unknown";
}

namespace {

constexpr const char* kAborted = "Request aborted";

std::string TooLarge(const WebRequestState& s) {
  return "the response is larger than the limit of " + std::to_string(s.maxBytes) + " bytes";
}

// A cap of 0 means no limit, and a body of exactly the cap still passes.
bool OverCap(const WebRequestState& s, std::uint64_t bytes) { return s.maxBytes > 0 && bytes > s.maxBytes; }

using SteadyClock = std::chrono::steady_clock;

SteadyClock::time_point Deadline(const WebRequestState& s) {
  // Without a timeout the deadline is the farthest time point, so the comparison in ReadFile does
  // not trip.
  return s.timeout > 0 ? SteadyClock::now() + std::chrono::seconds(s.timeout) : SteadyClock::time_point::max();
}

// The prefix must be given in lower case, since only the characters of the string are lowered.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// file:///a/b%20c -> /a/b c; file://localhost/a -> /a; false for other hosts.
bool FileUrlToPath(const std::string& url, std::string& path) {
  std::string rest = url.substr(5);  // after "file:"
  if (rest.rfind("//", 0) == 0) {
    rest = rest.substr(2);
    // Drops the nine letters of "localhost" and keeps the slash, which begins the path.
    if (StartsWithNoCase(rest, "localhost/")) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return false;
  }
  path.clear();
  for (size_t i = 0; i < rest.size(); ++i) {
    // An escape needs two hex digits after the percent sign; anything else, such as %zz or a lone
    // % at the end, is kept as it stands. For %20 the digits are 2 and 0, giving 2 * 16 + 0 = 32,
    // a space.
    if (rest[i] == '%' && i + 2 < rest.size()) {
      int hi = HexValue(rest[i + 1]), lo = HexValue(rest[i + 2]);
      if (hi >= 0 && lo >= 0) {
        path.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    path.push_back(rest[i]);
  }
  return true;
}

// The result and the error are stored before the flag is set under the mutex, so a thread that
// sees the flag under that mutex sees them complete.
void Finish(WebRequestState& s, WebRequestResult result, std::string error) {
  s.result = result;
  s.error = std::move(error);
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.finished = true;
  }
  s.cv.notify_all();
}

// Opens the handler, runs `transfer`, closes the handler; a failure of the handler
// turns a success into a data processing error.
template <class F>
void WithHandler(WebRequestState& s, F&& transfer) {
  std::string error;
  if (!s.handler->Open(error)) {
    Finish(s, WebRequestResult::DataProcessingError, error);
    return;
  }
  auto [result, message] = transfer();
  std::string closeError;
  // Close runs after a failed transfer too, with success false, so that the handler can let go of
  // its file or other resources.
  bool closed = s.handler->Close(result == WebRequestResult::Success, closeError);
  if (result == WebRequestResult::Success && !closed) {
    result = WebRequestResult::DataProcessingError;
    message = closeError;
  }
  // An HTTP error keeps its body, which may hold the server's explanation; aborted, cut off and
  // oversized bodies are dropped.
  if (result != WebRequestResult::Success && result != WebRequestResult::ProtocolError) s.handler->Discard();
  Finish(s, result, message);
}

// A file's absolute path, or a name of the game's content (the language files on
// Android live inside the APK): both are read through the content files.
void ReadFile(WebRequestState& s, const std::string& path) {
  std::uint64_t size = 0;
  std::string why;
  auto openFailed = [&] {
    if (!why.empty()) why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    Finish(s, WebRequestResult::ConnectionError, why);
  };
  // The size is checked before the handler is opened, so a missing or oversized file never reaches
  // the handler.
  if (!ContentFile::Size(path, size, &why)) return openFailed();
  if (OverCap(s, size)) {
    s.total = static_cast<std::int64_t>(size);
    Finish(s, WebRequestResult::DataProcessingError,
           "the file is " + std::to_string(size) + " bytes long, more than the limit of " +
               std::to_string(s.maxBytes) + " bytes");
    return;
  }
  std::unique_ptr<ContentFile> f =
      ContentFile::Open(path, &why, s.maxBytes > 0 ? s.maxBytes : ContentFile::kDefaultMaxBytes);
  if (!f) return openFailed();
  s.total = static_cast<std::int64_t>(size);
  const auto deadline = Deadline(s);
  WithHandler(s, [&]() -> std::pair<WebRequestResult, std::string> {
    std::string buffer(64 * 1024, '\0');
    std::string error;
    while (true) {
      // The abort flag and the deadline are looked at once per chunk of up to 64 KiB, so either
      // takes effect when the read in progress returns.
      if (s.abort) return {WebRequestResult::ConnectionError, kAborted};
      if (SteadyClock::now() > deadline) {
        return {WebRequestResult::ConnectionError, "Reading " + path + " took longer than " + std::to_string(s.timeout) + " s"};
      }
      const std::int64_t got = f->Read(buffer.data(), buffer.size());
      if (got < 0) return {WebRequestResult::ConnectionError, "Cannot read file " + ContentFile::Describe(path)};
      const size_t n = static_cast<size_t>(got);
      // The file may grow while it is read.
      if (OverCap(s, s.downloaded + n)) return {WebRequestResult::DataProcessingError, TooLarge(s)};
      if (n > 0) {
        if (!s.handler->Write(buffer.data(), n, error)) return {WebRequestResult::DataProcessingError, error};
        s.downloaded += n;
      }
      if (n == 0) break;
    }
    // The size may have changed while reading; report what was read.
    s.total = static_cast<std::int64_t>(s.downloaded.load());
    return {WebRequestResult::Success, {}};
  });
}

// Links curl's callbacks with Fetch. To curl, a refused chunk is just a write error, so the two
// flags record whether the handler or the size cap refused it.
struct CurlContext {
  WebRequestState* state = nullptr;
  std::string handlerError = {};
  bool handlerFailed = false;
  bool tooLarge = false;
  std::string statusLine = {};
};

// Returning fewer bytes than were offered makes curl stop with CURLE_WRITE_ERROR. The cap is
// tested before the handler sees the chunk, so the handler is not given a byte beyond it.
size_t CurlWrite(char* ptr, size_t size, size_t nmemb, void* user) {
  auto* ctx = static_cast<CurlContext*>(user);
  size_t n = size * nmemb;
  if (ctx->state->abort) return 0;
  if (OverCap(*ctx->state, ctx->state->downloaded + n)) {
    ctx->tooLarge = true;
    return 0;
  }
  if (!ctx->state->handler->Write(ptr, n, ctx->handlerError)) {
    ctx->handlerFailed = true;
    return 0;
  }
  ctx->state->downloaded += n;
  return n;
}

// curl calls this once per header line, and only status lines matter here. The last one is kept as
// the message for an HTTP error, and the total is reset so that a redirect's length is not taken
// for the final body's. Returning n tells curl to go on.
size_t CurlHeader(char* ptr, size_t size, size_t nmemb, void* user) {
  auto* ctx = static_cast<CurlContext*>(user);
  size_t n = size * nmemb;
  std::string line(ptr, n);
  if (line.rfind("HTTP/", 0) == 0) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    ctx->statusLine = line;  // each response of a redirect chain starts anew
    ctx->state->total = -1;
  }
  return n;
}

// curl calls this during quiet spells too, so an abort works even when no data arrives; a nonzero
// return ends the transfer. An unknown length comes as 0 and leaves the total alone.
int CurlProgress(void* user, curl_off_t dltotal, curl_off_t, curl_off_t, curl_off_t) {
  auto* ctx = static_cast<CurlContext*>(user);
  if (dltotal > 0) ctx->state->total = static_cast<std::int64_t>(dltotal);
  return ctx->state->abort ? 1 : 0;
}

// Several workers may get here at the same moment; call_once lets one run the global setup while
// the others wait for it to end.
void EnsureCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void Fetch(WebRequestState& s) {
  EnsureCurl();
  CURL* c = curl_easy_init();
  if (!c) {
    Finish(s, WebRequestResult::ConnectionError, "Cannot start the HTTP client");
    return;
  }
  CurlContext ctx{&s};
  char errbuf[CURL_ERROR_SIZE] = {0};
  const std::string agent = Application::productName() + "/" + Application::version();
  curl_easy_setopt(c, CURLOPT_URL, s.url.c_str());
  // Keeps curl from using signals for its timeouts, which do not mix well with worker threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // The same two schemes are allowed for the first address and for redirects, so a redirect cannot
  // lead to, say, a file: address.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(s.redirectLimit));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(s.connectTimeout));
  // Works with the time set next: a transfer averaging under 1 byte per second for stallTimeout
  // seconds is ended, while a slow one that keeps moving goes on.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(s.stallTimeout));
  curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(s.timeout));
  // Refuses a body whose announced length is over the cap before it starts;
  // CurlWrite holds the cap for bodies of unknown length.
  if (s.maxBytes > 0) curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxBytes));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, CurlWrite);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &ctx);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, CurlHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &ctx);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, CurlProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &ctx);
  // curl leaves progress calls off by default; without this CurlProgress would not run, and aborts
  // would be noticed only when data arrives.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

  WithHandler(s, [&]() -> std::pair<WebRequestResult, std::string> {
    CURLcode rc = curl_easy_perform(c);
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    s.code = code;
    if (rc == CURLE_OK) {
      // curl counts a 404 as a completed transfer because CURLOPT_FAILONERROR is not set, so
      // statuses from 400 up are sorted out here, after the body has gone to the handler. The
      // message is the status line, such as "HTTP/1.1 404 Not Found".
      if (code >= 400) {
        return {WebRequestResult::ProtocolError,
                ctx.statusLine.empty() ? "HTTP error " + std::to_string(code) : ctx.statusLine};
      }
      s.total = static_cast<std::int64_t>(s.downloaded.load());
      return {WebRequestResult::Success, {}};
    }
    // Tested before the curl codes, because an abort shows up as a write error or as an aborted
    // callback, depending on which callback noticed it.
    if (s.abort) return {WebRequestResult::ConnectionError, kAborted};
    if (rc == CURLE_FILESIZE_EXCEEDED || (rc == CURLE_WRITE_ERROR && ctx.tooLarge)) {
      return {WebRequestResult::DataProcessingError, TooLarge(s)};
    }
    if (rc == CURLE_WRITE_ERROR && ctx.handlerFailed) return {WebRequestResult::DataProcessingError, ctx.handlerError};
    // The error buffer holds the more exact text but may be left empty; curl's general text for
    // the code then takes its place.
    std::string message = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
    if (rc == CURLE_TOO_MANY_REDIRECTS) return {WebRequestResult::ProtocolError, message};
    return {WebRequestResult::ConnectionError, message};
  });
  curl_easy_cleanup(c);
}

void Run(WebRequestState& s) {
  try {
    if (StartsWithNoCase(s.url, "file:")) {
      std::string path;
      if (!FileUrlToPath(s.url, path)) {
        Finish(s, WebRequestResult::ConnectionError, "Cannot open " + s.url + ": only local file addresses are read");
        return;
      }
      ReadFile(s, path);
    } else if (s.url.find("://") != std::string::npos) {
      Fetch(s);
    } else if (s.url.empty()) {
      Finish(s, WebRequestResult::ConnectionError, "No address given");
    } else {
      ReadFile(s, s.url);
    }
  } catch (const std::exception& e) {
    // An exception that left the thread would end the process, and without Finish a waiting caller
    // would not wake.
    Finish(s, WebRequestResult::DataProcessingError, e.what());
  }
}

}  // namespace

// ---------------------------------------------------------------- operation

WebRequestOperation::~WebRequestOperation() {
  // The worker holds only a raw pointer to the state, so it must be joined before the state is
  // released. The abort flag keeps that wait short.
  if (state_) {
    state_->abort = true;
    if (state_->worker.joinable()) state_->worker.join();
  }
}

std::string WebRequestOperation::text() const {
  if (auto* b = dynamic_cast<DownloadHandlerBuffer*>(downloadHandler.get())) return b->text();
  return {};
}

void WebRequestOperation::Abort() {
  if (state_) state_->abort = true;
}

// The finished flag is read before the counters, so when it is set they hold their final values.
// Later calls return at once, so the outcome is published a single time.
void WebRequestOperation::Poll() {
  if (!state_ || isDone) return;
  WebRequestState& s = *state_;
  bool finished;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    finished = s.finished;
  }
  if (finished && s.worker.joinable()) s.worker.join();
  downloadedBytes = s.downloaded;
  totalBytes = s.total;
  responseCode = s.code;
  // 50 of 200 bytes give 0.25. The clamp covers a body longer than announced, and an unknown total
  // leaves the progress as it was.
  if (totalBytes > 0) progress = std::min(1.0f, static_cast<float>(double(downloadedBytes) / double(totalBytes)));
  if (!finished) return;
  result = s.result;
  error = s.error;
  if (result == WebRequestResult::Success) progress = 1;
  // Opens the handler's accessors only after the join above, when the worker can no longer write
  // to it.
  if (downloadHandler) downloadHandler->done_ = true;
  isDone = true;
}

// A negative timeout waits without limit, and 0 only looks. The lock is released before Poll,
// which takes the same mutex; Poll runs after a timeout as well, so the progress is fresh.
bool WebRequestOperation::Wait(double timeoutSeconds) {
  if (!state_) return isDone;
  {
    std::unique_lock<std::mutex> lock(state_->mutex);
    auto ready = [&] { return state_->finished; };
    if (timeoutSeconds < 0) {
      state_->cv.wait(lock, ready);
    } else {
      state_->cv.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), ready);
    }
  }
  Poll();
  return isDone;
}

// ---------------------------------------------------------------- request

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
  auto r = std::make_shared<WebRequest>();
  r->url = url;
  return r;
}

std::shared_ptr<WebRequestOperation> WebRequest::SendWebRequest() {
  // Sending again returns the first operation, so one request object starts at most one transfer.
  if (operation_) return operation_;
  if (!downloadHandler) downloadHandler = std::make_shared<DownloadHandlerBuffer>();
  auto op = std::make_shared<WebRequestOperation>();
  auto s = std::make_shared<WebRequestState>();
  // The settings are copied, so changing the request afterwards does not reach the running worker;
  // the handler itself is shared.
  s->url = url;
  s->timeout = timeout;
  s->connectTimeout = connectTimeout;
  s->stallTimeout = stallTimeout;
  s->redirectLimit = redirectLimit;
  s->maxBytes = maxBytes;
  s->handler = downloadHandler;
  op->downloadHandler = downloadHandler;
  op->url = url;
  op->state_ = s;
  // The worker holds the state alive; the operation joins it.
  s->worker = std::thread([raw = s.get()] {
    Run(*raw);
    // The worker reads files through SDL, which keeps a thread's error text in storage
    // of its own and frees it only for the threads it started itself.
    SDL_TLSCleanup();
  });
  operation_ = op;
  // Without a world the operation is not tracked here, and its owner must call Poll or Wait to see
  // it finish.
  if (World::Exists()) World::Get().Service<WebRequestService>().Track(op);
  return op;
}

void WebRequest::Abort() {
  if (operation_) operation_->Abort();
}

// ---------------------------------------------------------------- service

WebRequestService::~WebRequestService() {
  // Every operation is told to abort before the first wait, so the workers wind down side by side
  // rather than one after another.
  for (auto& op : active_) op->Abort();
  for (auto& op : active_) op->Wait();
}

void WebRequestService::Track(std::shared_ptr<WebRequestOperation> op) { active_.push_back(std::move(op)); }

void WebRequestService::OnBeginFrame() {
  // A finished operation is published and dropped from the list in the same frame; whoever else
  // holds it keeps it alive.
  for (auto& op : active_) op->Poll();
  std::erase_if(active_, [](const std::shared_ptr<WebRequestOperation>& op) { return op->isDone; });
}

}  // namespace zelv
