#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace plat {

struct RemoteSettingsUpdate {
  bool fromServer = false;  // new values arrived and were taken
  bool changed = false;     // they differ from the values held before
  int responseCode = 0;     // 200 on success; see RemoteSettings for the others
};

// Values by key, as they came: texts and whole numbers. Other kinds are not kept.
struct RemoteValues {
  std::map<std::string, std::string> strings;
  std::map<std::string, int> ints;
  bool operator==(const RemoteValues&) const = default;

  // A JSON object's texts and whole numbers; nullopt when `text` is not a JSON object.
  static std::optional<RemoteValues> FromJson(std::string_view text);
};

// Tuning values that can change without a new release. Each fetch ends with one completion on
// the main thread; values change only with a successful one.
class RemoteSettings {
 public:
  // Response codes that are not HTTP statuses.
  static constexpr int kNotConfigured = 0;   // no address and no file in the settings
  static constexpr int kNoReply = -1;        // no connection, timeout, TLS failure, unreadable file
  static constexpr int kUnusableReply = -2;  // an answer that is not a JSON object, or too large

  using CompletedEvent = eng::Event<const RemoteSettingsUpdate&>;

  virtual ~RemoteSettings() = default;

  virtual void FetchAsync() = 0;

  // Raised once per fetch, on the main thread, after the values have been taken.
  CompletedEvent& Completed() { return completed_; }

  // Whether the last values hold `key` as a text or a whole number.
  bool HasKey(const std::string& key) const;
  // Empty when absent or not a text.
  std::string GetString(const std::string& key) const;
  // 0 when absent or not a whole number.
  int GetInt(const std::string& key) const;

 protected:
  const RemoteValues& Values() const { return values_; }
  // Takes `values` when given, then tells every handler. Main thread only.
  void Publish(const RemoteSettingsUpdate& update, std::optional<RemoteValues> values);

 private:
  RemoteValues values_;
  CompletedEvent completed_;
};

}  // namespace plat
