#pragma once

#include <functional>
#include <string>

#include "platform/net/Transfer.h"

namespace plat {

struct HttpReply {
  int status = -1;    // the HTTP status; -1 when no reply arrived
  std::string body;   // the reply text
  std::string error;  // why no reply arrived
  bool Ok() const { return status >= 200 && status < 300; }
};

// Plain HTTP for the few requests the game makes itself (rating feedback).
class Http {
 public:
  using ReplyCallback = std::function<void(const HttpReply& reply)>;

  virtual ~Http() = default;

  // POSTs `fields`, in order, as application/x-www-form-urlencoded; `done` runs on the main thread.
  virtual void PostForm(const std::string& url, const FormFields& fields, ReplyCallback done) = 0;
};

}  // namespace plat
