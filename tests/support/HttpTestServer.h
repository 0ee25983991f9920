#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: one thread per connection, one
// request per connection, routes answered by test-supplied handlers.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zelv::test {

class HttpTestServer {
 public:
  // Called on the connection's thread with the socket and the request path.
  using Handler = std::function<void(int fd, const std::string& path)>;

  HttpTestServer();
  ~HttpTestServer();

  int port() const { return port_; }
  std::string Url(const std::string& path) const;
  void Route(const std::string& path, Handler handler);
  bool stopping() const { return stopping_; }

  // Response helpers for handlers.
  static bool Send(int fd, std::string_view bytes);
  static void Respond(int fd, int code, const std::string& reason, const std::string& body,
                      const std::string& extraHeaders = {});

 private:
  void AcceptLoop();
  void Serve(int fd);

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, Handler> routes_;
  std::thread acceptThread_;
  std::vector<std::thread> connections_;
};

}  // namespace zelv::test
