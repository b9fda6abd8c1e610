/*
 * Provides loopback endpoints for HTTP client tests, built directly on POSIX sockets. The server
 * binds and listens in its constructor, then a worker thread accepts one client, reads its
 * request, sends the prepared bytes and closes. The test thread gets the request by joining that
 * worker, so no lock is needed. The refusing port shares the binding step but never listens.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace plat::testing {
namespace {

// Bounds each single wait, not the whole exchange; a client that keeps sending restarts it.
constexpr int kWaitMs = 10000;
constexpr std::size_t kMaxRequest = 1 << 20;

// Binding to port 0 lets the kernel choose, and getsockname then reads the choice back. The caller
// owns the returned descriptor and must close it.
int BoundSocket(int* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // any free port
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    throw std::runtime_error("bind");
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(address.sin_port);
  return fd;
}

// False covers both a timeout and a poll error. A closed peer also counts as readable, and the
// recv that follows then reports the end.
bool WaitReadable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, kWaitMs) == 1;
}

std::string UrlFor(int port, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

}  // namespace

OneRequestServer::OneRequestServer(std::string rawReply) : rawReply_(std::move(rawReply)) {
  listener_ = BoundSocket(&port_);
  if (::listen(listener_, 1) != 0) throw std::runtime_error("listen");
  // Started last, because Serve uses the listener and the reply. Clients can connect even before
  // the thread runs, since the kernel queues them once listen has succeeded.
  thread_ = std::thread([this] { Serve(); });
}

OneRequestServer::~OneRequestServer() {
  // Joined before the listener is closed, as Serve may still be waiting on it; with no client this
  // can take the full wait.
  if (thread_.joinable()) thread_.join();
  ::close(listener_);
}

std::string OneRequestServer::Url(const std::string& path) const { return UrlFor(port_, path); }

std::string OneRequestServer::TakeRequest() {
  if (thread_.joinable()) thread_.join();
  return request_;
}

std::string OneRequestServer::Reply(int status, const std::string& body,
                                    const std::string& contentType) {
  return "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Type: " + contentType +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
         body;
}

void OneRequestServer::Serve() {
  if (!WaitReadable(listener_)) return;
  int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  // Reads the head, then as many body bytes as Content-Length says.
  std::string received;
  // npos means the head is not complete yet, so the total length is unknown.
  std::size_t expected = std::string::npos;
  while (received.size() < kMaxRequest && WaitReadable(client)) {
    char buffer[4096];
    ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    received.append(buffer, static_cast<std::size_t>(n));
    std::size_t headEnd = received.find("\r\n\r\n");
    if (headEnd == std::string::npos) continue;
    if (expected == std::string::npos) {
      std::size_t length = 0;
      std::size_t at = received.find("Content-Length: ");
      if (at != std::string::npos && at < headEnd) {
        // 16 is the length of "Content-Length: "; strtoul stops at the carriage return.
        length = std::strtoul(received.c_str() + at + 16, nullptr, 10);
      }
      // With the head ending at 120 and a length of 30, reading stops at 120 + 4 + 30 = 154 bytes.
      expected = headEnd + 4 + length;
    }
    if (received.size() >= expected) break;
  }
  request_ = received;
  std::size_t sent = 0;
  while (sent < rawReply_.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test process. A send may also be partial, hence the loop.
    ssize_t n = ::send(client, rawReply_.data() + sent, rawReply_.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(client, SHUT_RDWR);
  ::close(client);
}

RefusingPort::RefusingPort() { socket_ = BoundSocket(&port_); }

RefusingPort::~RefusingPort() { ::close(socket_); }

std::string RefusingPort::Url(const std::string& path) const { return UrlFor(port_, path); }

}  // namespace plat::testing
