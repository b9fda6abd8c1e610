#pragma once

#include <memory>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/WorkerThread.h"
#include "platform/net/Http.h"

namespace plat {

// HTTP through libcurl on a worker thread, TLS verified; replies come back through the queue.
class DesktopHttp : public Http {
 public:
  explicit DesktopHttp(MainThreadQueue& queue, TransferLimits limits = {});
  ~DesktopHttp() override;

  void PostForm(const std::string& url, const FormFields& fields, ReplyCallback done) override;

 private:
  MainThreadQueue& queue_;
  TransferLimits limits_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::unique_ptr<WorkerThread> worker_;  // started with the first request
};

}  // namespace plat
