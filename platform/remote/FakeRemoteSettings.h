#pragma once

#include <optional>
#include <utility>

#include "platform/remote/RemoteSettings.h"

namespace plat {

// Remote settings for tests: counts fetches, and a fetch completes when the test delivers an
// update of its choosing, with new values or none.
class FakeRemoteSettings : public RemoteSettings {
 public:
  void FetchAsync() override { ++fetchCount_; }

  int FetchCount() const { return fetchCount_; }
  void Deliver(const RemoteSettingsUpdate& update, std::optional<RemoteValues> values = {}) {
    Publish(update, std::move(values));
  }

 private:
  int fetchCount_ = 0;
};

}  // namespace plat
