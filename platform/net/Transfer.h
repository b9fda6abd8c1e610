#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace plat {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Bounds on one HTTP transfer, so a slow or hostile server cannot hang or flood the game.
struct TransferLimits {
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds totalTimeout{15000};
  std::size_t maxReplyBytes = 1 << 20;
};

struct TransferResult {
  int status = -1;  // the HTTP status; -1 when no reply arrived
  std::string body;
  std::string error;      // why no reply arrived; never holds the address's query or credentials
  bool tooLarge = false;  // the reply passed maxReplyBytes and was dropped
};

// Blocking libcurl transfers for worker threads. Only http and https are allowed, TLS peers and
// host names are always verified, redirects are not followed, and `cancel` aborts the transfer.
TransferResult HttpGet(const std::string& url, const TransferLimits& limits,
                       const std::atomic<bool>& cancel);
TransferResult HttpPostForm(const std::string& url, const FormFields& fields,
                            const TransferLimits& limits, const std::atomic<bool>& cancel);

// "a=1&b=two%20words": every name and value percent-escaped.
std::string EncodeForm(const FormFields& fields);

// Whether private form values may go to `url`: https, or plain http to this machine only
// (127.0.0.0/8, ::1, localhost), which tests use. An unreadable address is not.
bool SecureOrLoopback(const std::string& url);

// The address without credentials, query or fragment, fit for the console.
std::string LoggableUrl(const std::string& url);

}  // namespace plat
