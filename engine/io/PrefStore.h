#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace eng {

// The key-value preference store: 32-bit integers and strings by key, kept in one SQLite file.
// A key holds one kind of value; reading it as the other kind gives the default. Every write is
// its own committed transaction, so after a crash the store holds the old or the new value.
// Opening never fails: a broken file is moved aside and a fresh one made; when no file can be made
// the store lives in memory for this run. Thread-safe, though the game uses it from the main
// thread.
class PrefStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";

  // Opens (or creates) `folder`/prefs.sqlite3.
  static std::unique_ptr<PrefStore> OpenInFolder(const std::filesystem::path& folder);
  // A store that keeps nothing past this run.
  static std::unique_ptr<PrefStore> OpenInMemory();

  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  bool HasKey(std::string_view key) const;
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  // The writes return false (and write a console line) when the value could not be stored.
  bool SetInt(std::string_view key, std::int32_t value);
  bool SetString(std::string_view key, std::string_view value);
  // Several texts in one transaction: after a crash either all of them are stored or none, so
  // values that belong together (a grant and its record) can never be found apart.
  bool SetStrings(std::span<const std::pair<std::string_view, std::string_view>> values);
  bool DeleteKey(std::string_view key);
  bool DeleteAll();

  // False for the in-memory store.
  bool IsPersistent() const;
  // The database file; empty for the in-memory store.
  const std::filesystem::path& File() const;

 private:
  struct Impl;
  explicit PrefStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
