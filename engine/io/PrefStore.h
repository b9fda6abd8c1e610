#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

// The key-value preference store: 32-bit integers and strings by key, kept in one SQLite file.
// A key holds one kind of value; reading it as the other kind gives the default. Every write is
// its own committed transaction, so after a crash the store holds the old or the new value.
// Opening never fails. Only a file that is damaged (not a database, or failing SQLite's quick
// check) is moved aside, under a name no earlier copy has, and a fresh one made. A file that is
// busy (another program holds its lock past kBusyTimeoutMs), read-only or otherwise out of reach
// is left untouched: the run plays from an in-memory copy of what could be read, and says so.
// When no file can be made at all the store lives in memory for this run. Thread-safe, though the
// game uses it from the main thread.
//
// Background commits (CommitInBackground): a write then changes what reads give at once and is
// committed by a worker thread, in order, each write its own transaction as before, so a frame
// never waits for the disk. The write calls then return whether the write was taken; whether it
// reached the disk is told by its ticket (CommitStateOf, AfterCommit). A killed program loses
// the writes not committed yet, so whatever depends on a write — a confirmed purchase, a
// claimed reward — is reported only once its ticket is Committed. Closing the store (and Flush)
// waits for every write taken.
class PrefStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";
  // How long a call waits for another program's lock on the file before giving up.
  static constexpr int kBusyTimeoutMs = 10000;

  enum class ValueKind { None, Int, Text, Null, Other };
  // One write of SetAll: an integer or a string under a key.
  struct Write {
    std::string_view key;
    std::variant<std::int32_t, std::string_view> value;
  };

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
  // All of `writes` in one transaction: after a crash the store holds all of them or none.
  bool SetAll(std::span<const Write> writes);
  bool SetAll(std::initializer_list<Write> writes) {
    return SetAll(std::span<const Write>(writes.begin(), writes.size()));
  }
  // Copies the value under `from` to `to` as it is stored (text, integer, blob or null alike);
  // false when `from` holds nothing or the copy could not be stored.
  bool CopyKey(std::string_view from, std::string_view to);
  // The keys starting with `prefix`, sorted.
  std::vector<std::string> KeysWithPrefix(std::string_view prefix) const;
  // What kind of value `key` holds as stored, including kinds the game never writes.
  ValueKind KindOf(std::string_view key) const;

  // Commits from now on in the background (see above). Persistent stores only; an in-memory
  // store has no disk to wait for and stays as it is.
  void CommitInBackground();
  bool commitsInBackground() const;

  // Every write gets a ticket, rising from 1; 0 is none.
  using Ticket = std::uint64_t;
  enum class CommitState { Pending, Committed, Failed };
  Ticket lastWrite() const;
  CommitState CommitStateOf(Ticket ticket) const;
  // Calls done(committed) once the write's fate is known: on the committing thread, or at once
  // on this one when it is known already.
  void AfterCommit(Ticket ticket, std::function<void(bool committed)> done);
  // Waits until every write taken so far is committed; false when any of them failed.
  bool Flush();

  // False for the in-memory store.
  bool IsPersistent() const;
  // The database file; empty for the in-memory store.
  const std::filesystem::path& File() const;

  // The store's insides, defined in its source file only.
  struct Impl;
  struct Writer;

 private:
  Ticket Take(bool ok);  // a ticket for a write done here and now
  enum class OpenFailure { Damaged, Busy, ReadOnly, Other };
  // An in-memory store holding what `file` holds, read without writing to it; nullptr when
  // it cannot be read.
  static std::unique_ptr<PrefStore> Snapshot(const std::filesystem::path& file);
  explicit PrefStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
