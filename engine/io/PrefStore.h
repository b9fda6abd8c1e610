#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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
  explicit PrefStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
