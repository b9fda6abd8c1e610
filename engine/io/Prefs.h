#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/PrefStore.h"

namespace eng {

// The game's way to the preference store: static calls on the one current store, so game code
// needs no store handed around. The program opens it once at start-up; tests open one in a
// temporary folder or swap in their own.
class Prefs {
 public:
  // Opens `folder`/prefs.sqlite3 and makes it the current store.
  static PrefStore& Open(const std::filesystem::path& folder);
  // The current store. Used before Open, it is an in-memory store (with a console line).
  static PrefStore& Get();
  // Makes `store` current and hands back the previous one; nullptr leaves none current.
  static std::unique_ptr<PrefStore> Replace(std::unique_ptr<PrefStore> store);
  // Waits until the current store (if any) has committed every write it took.
  static void Flush();

  static bool HasKey(std::string_view key) { return Get().HasKey(key); }
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) {
    return Get().GetInt(key, defaultValue);
  }
  static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
    return Get().GetString(key, defaultValue);
  }
  static bool SetInt(std::string_view key, std::int32_t value) { return Get().SetInt(key, value); }
  static bool SetString(std::string_view key, std::string_view value) {
    return Get().SetString(key, value);
  }
  static bool SetStrings(std::span<const std::pair<std::string_view, std::string_view>> values) {
    return Get().SetStrings(values);
  }
  static bool DeleteKey(std::string_view key) { return Get().DeleteKey(key); }
  static bool DeleteAll() { return Get().DeleteAll(); }
  static bool SetAll(std::initializer_list<PrefStore::Write> writes) {
    return Get().SetAll(writes);
  }
  static bool SetAll(std::span<const PrefStore::Write> writes) { return Get().SetAll(writes); }
  static bool CopyKey(std::string_view from, std::string_view to) {
    return Get().CopyKey(from, to);
  }
  static std::vector<std::string> KeysWithPrefix(std::string_view prefix) {
    return Get().KeysWithPrefix(prefix);
  }
  static PrefStore::ValueKind KindOf(std::string_view key) { return Get().KindOf(key); }
};

}  // namespace eng
