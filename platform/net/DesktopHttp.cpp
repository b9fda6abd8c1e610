#include "platform/net/DesktopHttp.h"

#include <utility>

#include "engine/io/Log.h"

namespace plat {

DesktopHttp::DesktopHttp(MainThreadQueue& queue, TransferLimits limits)
    : queue_(queue), limits_(limits) {}

// The worker goes first: once it has joined, nothing can post for this object any more.
DesktopHttp::~DesktopHttp() { worker_.reset(); }

void DesktopHttp::PostForm(const std::string& url, const FormFields& fields, ReplyCallback done) {
  if (!worker_) worker_ = std::make_unique<WorkerThread>();
  worker_->Post([&queue = queue_, url, fields, limits = limits_, alive = std::weak_ptr<int>(alive_),
                 done = std::move(done)](const std::atomic<bool>& stopping) mutable {
    TransferResult result = HttpPostForm(url, fields, limits, stopping);
    HttpReply reply{result.status, std::move(result.body), std::move(result.error)};
    queue.Post([alive, url, reply = std::move(reply), done = std::move(done)] {
      if (alive.expired()) return;
      // Only the address's public part is logged: form values may be private.
      if (reply.status < 0) {
        eng::Log("http: POST to " + LoggableUrl(url) + " failed: " + reply.error);
      }
      done(reply);
    });
  });
}

}  // namespace plat
