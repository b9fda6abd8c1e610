/*
 * Turns a JSON object into typed maps and answers lookups from the last set taken. FromJson
 * filters values by kind and range, and Publish swaps the whole set in, so a key missing from a
 * newer set is gone rather than kept.
 */
#include "platform/remote/RemoteSettings.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

namespace plat {

std::optional<RemoteValues> RemoteValues::FromJson(std::string_view text) {
  // Malformed text gives a discarded value instead of an exception, and that fails the is_object
  // test as well.
  nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!root.is_object()) return std::nullopt;
  RemoteValues values;
  for (const auto& item : root.items()) {
    const nlohmann::json& value = item.value();
    if (value.is_string()) {
      values.strings[item.key()] = value.get<std::string>();
    } else if (value.is_number_unsigned()) {
      // 3000000000 is left out, not wrapped to a negative int.
      if (value.get<std::uint64_t>() <=
          static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        values.ints[item.key()] = value.get<int>();
      }
    } else if (value.is_number_integer()) {
      // The parser stores whole numbers from 0 up as unsigned, so just negative ones come here and
      // the lower bound is enough.
      std::int64_t number = value.get<std::int64_t>();
      if (number >= std::numeric_limits<int>::min()) values.ints[item.key()] = value.get<int>();
    }
  }
  return values;
}

bool RemoteSettings::HasKey(const std::string& key) const {
  return values_.strings.count(key) > 0 || values_.ints.count(key) > 0;
}

std::string RemoteSettings::GetString(const std::string& key) const {
  auto found = values_.strings.find(key);
  return found != values_.strings.end() ? found->second : std::string();
}

int RemoteSettings::GetInt(const std::string& key) const {
  auto found = values_.ints.find(key);
  return found != values_.ints.end() ? found->second : 0;
}

void RemoteSettings::Publish(const RemoteSettingsUpdate& update,
                             std::optional<RemoteValues> values) {
  // Handlers may read the getters, so the new values go in first.
  if (values) values_ = std::move(*values);
  completed_.Invoke(update);
}

}  // namespace plat
