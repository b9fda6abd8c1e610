/*
 * Carries a fetch from the worker to the main thread. FetchAsync picks the source, the worker's
 * job reads it into a TransferResult, and the queue hands that to Finish, which judges it and ends
 * in one Publish. A file is dressed as an HTTP result so that both sources pass the same checks.
 * Failures publish a code without values, which leaves the held ones alone.
 */
#include "platform/remote/DesktopRemoteSettings.h"

#include <utility>

#include "engine/io/AtomicFile.h"
#include "engine/io/Log.h"

namespace plat {
namespace {

void Log(const std::string& line) { eng::Log("remote settings: " + line); }
void Info(const std::string& line) { eng::LogInfo("remote settings: " + line); }

}  // namespace

DesktopRemoteSettings::DesktopRemoteSettings(MainThreadQueue& queue, Source source,
                                             TransferLimits limits)
    : queue_(queue), source_(std::move(source)), limits_(limits) {}

// The worker goes first: once it has joined, nothing can post for this object any more.
DesktopRemoteSettings::~DesktopRemoteSettings() { worker_.reset(); }

void DesktopRemoteSettings::FetchAsync() {
  // Called on the worker, where it does no more than post. The posted part checks `alive` because
  // it may still be waiting when this object is gone.
  auto deliver = [this, alive = std::weak_ptr<int>(alive_)](TransferResult result, bool fromFile) {
    queue_.Post([this, alive, result = std::move(result), fromFile] {
      if (!alive.expired()) Finish(result, fromFile);
    });
  };

  if (source_.url.empty() && source_.file.empty()) {
    // Still answered later, like every fetch, so listeners see the same order of events.
    queue_.Post([this, alive = std::weak_ptr<int>(alive_)] {
      if (alive.expired()) return;
      Info("no address or file configured; keeping the built-in values");
      Publish({false, false, kNotConfigured}, std::nullopt);
    });
    return;
  }
  if (!worker_) worker_ = std::make_unique<WorkerThread>();
  // The job holds copies of source and limits, so it does not read those members from another
  // thread.
  worker_->Post([source = source_, limits = limits_, deliver](const std::atomic<bool>& stopping) {
    if (!source.url.empty()) {
      deliver(HttpGet(source.url, limits, stopping), false);
      return;
    }
    TransferResult result;
    if (std::optional<std::string> text = eng::ReadWholeFile(source.file)) {
      if (text->size() <= limits.maxReplyBytes) {
        result.status = 200;
        result.body = std::move(*text);
      } else {
        result.tooLarge = true;
      }
    } else {
      result.error = "cannot read " + source.file;
    }
    deliver(std::move(result), true);
  });
}

void DesktopRemoteSettings::Finish(const TransferResult& result, bool fromFile) {
  const std::string where = fromFile ? source_.file : LoggableUrl(source_.url);
  // This comes before the status check: an oversized reply also has status -1 and would otherwise
  // be reported as no reply.
  if (result.tooLarge) {
    Log("ignoring the reply from " + where + ": larger than " +
        std::to_string(limits_.maxReplyBytes) + " bytes");
    Publish({false, false, kUnusableReply}, std::nullopt);
    return;
  }
  if (result.status == kNoReply) {
    Log("no reply from " + where + ": " + result.error);
    Publish({false, false, kNoReply}, std::nullopt);
    return;
  }
  if (result.status != 200) {
    Log(where + " answered " + std::to_string(result.status) + "; keeping the current values");
    Publish({false, false, result.status}, std::nullopt);
    return;
  }
  std::optional<RemoteValues> values = RemoteValues::FromJson(result.body);
  if (!values) {
    Log("ignoring the reply from " + where + ": it is not a JSON object");
    Publish({false, false, kUnusableReply}, std::nullopt);
    return;
  }
  // Compared before Publish, which replaces the held values. Fetching {"a": 1} twice from a fresh
  // start gives true, then false.
  const bool changed = *values != Values();
  Publish({true, changed, 200}, std::move(values));
}

}  // namespace plat
