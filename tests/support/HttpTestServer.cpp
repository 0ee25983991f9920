/*
 * Serves HTTP on a loopback port: an accept thread hands each connection to its own thread, which
 * reads up to the blank line, looks up the path and lets the route's handler answer. The mutex
 * covers the routes and the list of connection threads while the server runs. Destruction waits
 * for the handlers still running, so they have to return.
 */
#include "support/HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace zelv::test {

HttpTestServer::HttpTestServer() {
  listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listen_ < 0) throw std::runtime_error("socket failed");
  int one = 1;
  ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname reads it back below for Url.
  addr.sin_port = 0;
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 16) != 0) {
    ::close(listen_);
    throw std::runtime_error("bind/listen failed");
  }
  socklen_t len = sizeof addr;
  ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
  // Set before the shutdown, so that AcceptLoop takes the failed accept as its end instead of
  // retrying.
  stopping_ = true;
  ::shutdown(listen_, SHUT_RDWR);
  ::close(listen_);
  // Joined first, because this thread appends to connections_.
  acceptThread_.join();
  for (auto& t : connections_) t.join();
}

std::string HttpTestServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpTestServer::Route(const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(handler);
}

bool HttpTestServer::Send(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // send may take only part of the bytes, hence the loop; MSG_NOSIGNAL turns a closed peer into
    // an error instead of a SIGPIPE.
    ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void HttpTestServer::Respond(int fd, int code, const std::string& reason, const std::string& body,
                             const std::string& extraHeaders) {
  // Each line in extraHeaders must end with its own CRLF, as the blank line follows directly.
  std::string head = "HTTP/1.1 " + std::to_string(code) + " " + reason + "\r\n" +
                     "Content-Length: " + std::to_string(body.size()) + "\r\n" +
                     "Connection: close\r\n" + extraHeaders + "\r\n";
  Send(fd, head + body);
}

void HttpTestServer::AcceptLoop() {
  while (!stopping_) {
    int fd = ::accept(listen_, nullptr, nullptr);
    if (fd < 0) {
      if (stopping_) return;
      continue;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, fd] { Serve(fd); });
  }
}

void HttpTestServer::Serve(int fd) {
  std::string request;
  char buf[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) {
      ::close(fd);
      return;
    }
    request.append(buf, static_cast<size_t>(n));
  }
  // "GET /path HTTP/1.1"
  size_t a = request.find(' ');
  size_t b = request.find(' ', a + 1);
  // For "GET /a HTTP/1.1", a is 3 and b is 6, giving "/a". A query string stays in the path and
  // must match the route too.
  std::string path = (a == std::string::npos || b == std::string::npos) ? "/" : request.substr(a + 1, b - a - 1);
  Handler handler;
  {
    // Copies the handler so that it runs unlocked and a slow one does not hold up Route or new
    // connections.
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = routes_.find(path);
    if (it != routes_.end()) handler = it->second;
  }
  if (handler) {
    handler(fd, path);
  } else {
    Respond(fd, 404, "Not Found", "no such page");
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

}  // namespace zelv::test
