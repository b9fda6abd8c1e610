#pragma once

#include <string>
#include <thread>

namespace plat::testing {

// A server on 127.0.0.1 that answers exactly one request with a canned reply, then closes. The
// thread gives up after a bounded wait, so a test that never connects cannot hang.
class OneRequestServer {
 public:
  explicit OneRequestServer(std::string rawReply);
  ~OneRequestServer();
  OneRequestServer(const OneRequestServer&) = delete;
  OneRequestServer& operator=(const OneRequestServer&) = delete;

  std::string Url(const std::string& path) const;
  // The raw request (head and body) once it has been answered; empty if none came.
  std::string TakeRequest();

  static std::string Reply(int status, const std::string& body,
                           const std::string& contentType = "application/json");

 private:
  void Serve();

  int listener_ = -1;
  int port_ = 0;
  std::string rawReply_;
  std::string request_;
  std::thread thread_;
};

// A port on 127.0.0.1 that refuses connections: bound, so nobody else takes it, but not listening.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  std::string Url(const std::string& path) const;

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace plat::testing
