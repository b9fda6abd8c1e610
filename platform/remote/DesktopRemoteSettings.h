#pragma once

#include <memory>
#include <string>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/WorkerThread.h"
#include "platform/net/Transfer.h"
#include "platform/remote/RemoteSettings.h"

namespace plat {

// Remote settings fetched with an HTTP GET of a JSON object, or read from a local JSON file (for
// development and offline builds), on a worker thread; the completion comes back through the
// main-thread queue. A local file that is read reports 200, as a server would.
class DesktopRemoteSettings : public RemoteSettings {
 public:
  struct Source {
    std::string url;  // wins when both are set
    std::string file;
  };

  DesktopRemoteSettings(MainThreadQueue& queue, Source source, TransferLimits limits = {});
  ~DesktopRemoteSettings() override;

  void FetchAsync() override;

 private:
  void Finish(const TransferResult& result, bool fromFile);

  MainThreadQueue& queue_;
  Source source_;
  TransferLimits limits_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::unique_ptr<WorkerThread> worker_;  // started with the first fetch
};

}  // namespace plat
