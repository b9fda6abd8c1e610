#include "engine/io/PrefStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/io/Log.h"

namespace eng {
namespace {

// The value column has no declared type so integers stay integers and texts stay texts.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// Files SQLite may keep beside the database; they belong to it and move aside with it.
constexpr const char* kSidecarSuffixes[] = {"-journal", "-wal", "-shm"};

// Resets a shared prepared statement when the call that used it returns.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

std::string TimestampSuffix() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

}  // namespace

// A write waiting for the worker, and the value reads see meanwhile.
struct PrefStore::Writer {
  enum class Kind { Int, Text, Texts, Mixed, Delete, DeleteAll };
  struct Op {
    Ticket ticket;
    Kind kind;
    std::string key;
    std::int32_t value = 0;
    std::vector<std::pair<std::string, std::string>> texts;  // Text (one), Texts and Mixed
    std::vector<std::pair<std::string, std::int32_t>> ints;  // Mixed
  };
  struct Pending {
    Ticket ticket;
    bool deleted = false;
    bool isInt = false;
    std::int32_t value = 0;
    std::string text;
  };
  std::mutex mutex;  // the queue and the overlay
  std::condition_variable wake;
  std::deque<Op> queue;
  std::map<std::string, Pending, std::less<>> overlay;
  Ticket clearedBy = 0;  // a DeleteAll not yet committed
  bool stopping = false;
  std::thread thread;
};

struct PrefStore::Impl {
  sqlite3* db = nullptr;
  sqlite3_stmt* has = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  sqlite3_stmt* copy = nullptr;
  std::filesystem::path file;
  mutable std::mutex mutex;
  // Tickets of writes; under `tickets`. Failed ones are rare and kept by number.
  mutable std::mutex tickets;
  std::condition_variable settled;
  // settledUpTo: the disk's answer is known; answeredUpTo: its waiters have been called too.
  // Flush waits for the second, so nobody it releases is still to be told.
  Ticket issued = 0, settledUpTo = 0, answeredUpTo = 0, flushedUpTo = 0;
  std::set<Ticket> failed;
  std::vector<std::pair<Ticket, std::function<void(bool)>>> waiters;
  std::unique_ptr<Writer> writer;

  ~Impl() {
    for (sqlite3_stmt* statement : {has, get, set, remove, removeAll, copy})
      sqlite3_finalize(statement);
    sqlite3_close(db);
  }

  std::string LastError() const { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

  // Both return SQLite's (extended) result code.
  int Exec(const char* sql, std::string* error) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
      *error = message != nullptr ? message : LastError();
      sqlite3_free(message);
      rc = sqlite3_extended_errcode(db);
    }
    return rc;
  }

  int Prepare(const char* sql, sqlite3_stmt** statement, std::string* error) {
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    if (rc != SQLITE_OK) *error = LastError();
    return rc;
  }

  static std::unique_ptr<Impl> Open(const std::string& name, int flags, std::string* error,
                                    OpenFailure* why);
  static OpenFailure Classify(int rc);

  // Runs a write statement whose parameters are bound; logs and returns false on failure.
  bool Step(sqlite3_stmt* statement, std::string_view key) {
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return true;
    Log("preferences: could not store '" + std::string(key) + "': " + LastError());
    return false;
  }
};

// Opens and checks one database. `why` says what kind of failure stopped it, since only a
// damaged file may ever be moved aside: a busy or read-only store holds a profile that is fine.
std::unique_ptr<PrefStore::Impl> PrefStore::Impl::Open(const std::string& name, int flags,
                                                       std::string* error, OpenFailure* why) {
  auto impl = std::make_unique<Impl>();
  auto fail = [&](int rc, std::string message) -> std::unique_ptr<Impl> {
    *error = std::move(message);
    *why = Classify(rc);
    return nullptr;
  };
  int rc = sqlite3_open_v2(name.c_str(), &impl->db, flags, nullptr);
  if (rc != SQLITE_OK) return fail(rc, impl->LastError());
  sqlite3_extended_result_codes(impl->db, 1);
  // Another program (a backup tool, the profile tool) may hold the file for a while: wait for it
  // rather than mistake a busy store for a broken one.
  sqlite3_busy_timeout(impl->db, kBusyTimeoutMs);
  bool readOnly = (flags & SQLITE_OPEN_READONLY) != 0;
  if (!readOnly && sqlite3_db_readonly(impl->db, "main") == 1)
    return fail(SQLITE_READONLY, "the file is read-only");
  // Rollback journal with full syncs rather than WAL: writes are rare and tiny, so WAL's speed buys
  // nothing, while a rollback journal keeps the store a single file between writes (simple to move
  // aside, copy or export) and needs no shared memory. synchronous=FULL syncs the journal before
  // the database is touched, so a power cut at any moment rolls back to the old value on next open.
  if (!readOnly) {
    rc = impl->Exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", error);
    if (rc != SQLITE_OK) return fail(rc, *error);
  }

  // Catches damage past the header before any of it is trusted; the store is small.
  sqlite3_stmt* check = nullptr;
  rc = impl->Prepare("PRAGMA quick_check", &check, error);
  if (rc != SQLITE_OK) return fail(rc, *error);
  rc = sqlite3_step(check);
  bool healthy =
      rc == SQLITE_ROW &&
      std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  std::string checkError = rc == SQLITE_ROW ? "damaged database" : impl->LastError();
  int checkCode = rc == SQLITE_ROW ? SQLITE_CORRUPT : sqlite3_extended_errcode(impl->db);
  sqlite3_finalize(check);
  if (!healthy) return fail(checkCode, checkError);

  if (!readOnly) {
    rc = impl->Exec(kCreateTable, error);
    if (rc != SQLITE_OK) return fail(rc, *error);
  }
  if (readOnly) return impl;  // only ever copied from
  const char* statements[][2] = {
      {"SELECT 1 FROM prefs WHERE key = ?1", nullptr},
      {"SELECT value FROM prefs WHERE key = ?1", nullptr},
      {"INSERT INTO prefs (key, value) VALUES (?1, ?2) "
       "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
       nullptr},
      {"DELETE FROM prefs WHERE key = ?1", nullptr},
      {"DELETE FROM prefs", nullptr},
      {"INSERT OR REPLACE INTO prefs (key, value) SELECT ?2, value FROM prefs WHERE key = ?1",
       nullptr}};
  sqlite3_stmt** targets[] = {&impl->has,    &impl->get,       &impl->set,
                              &impl->remove, &impl->removeAll, &impl->copy};
  for (std::size_t i = 0; i < std::size(targets); ++i) {
    rc = impl->Prepare(statements[i][0], targets[i], error);
    if (rc != SQLITE_OK) return fail(rc, *error);
  }
  return impl;
}

PrefStore::OpenFailure PrefStore::Impl::Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return OpenFailure::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return OpenFailure::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
      return OpenFailure::ReadOnly;
    default:
      return OpenFailure::Other;
  }
}

namespace {

// Renames `file` (and its journal, if any) to a name no other file has, with a timestamp;
// returns the new name, or an empty path when it could not be moved. The rename never replaces
// an earlier copy, even one made by another process in the same second.
std::filesystem::path MoveAside(const std::filesystem::path& file) {
  const std::string base =
      file.string() + ".broken-" + TimestampSuffix() + "-" + std::to_string(::getpid());
  for (int n = 0; n < 1000; ++n) {
    std::filesystem::path target = n == 0 ? base : base + "-" + std::to_string(n);
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    for (const char* suffix : kSidecarSuffixes) {
      std::filesystem::path sidecar = file.string() + suffix;
      ::renameat2(AT_FDCWD, sidecar.c_str(), AT_FDCWD, (target.string() + suffix).c_str(),
                  RENAME_NOREPLACE);
    }
    return target;
  }
  return {};
}

// SQLite binds a null pointer as SQL NULL, so an empty view must still point at something.
const char* NonNull(std::string_view text) { return text.data() != nullptr ? text.data() : ""; }

bool BindKey(sqlite3_stmt* statement, std::string_view key) {
  return sqlite3_bind_text64(statement, 1, NonNull(key), key.size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8) == SQLITE_OK;
}

}  // namespace

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PrefStore::~PrefStore() {
  // Closing waits for every write taken: quitting loses nothing.
  if (Writer* w = impl_->writer.get()) {
    {
      std::lock_guard lock(w->mutex);
      w->stopping = true;
    }
    w->wake.notify_one();
    w->thread.join();
  }
}

std::unique_ptr<PrefStore> PrefStore::OpenInFolder(const std::filesystem::path& folder) {
  std::filesystem::path file = folder / kFileName;
  std::string error;
  OpenFailure why = OpenFailure::Other;
  auto impl = Impl::Open(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error, &why);
  std::error_code ec;
  if (impl == nullptr && std::filesystem::exists(file, ec)) {
    if (why != OpenFailure::Damaged) {
      // Busy, read-only or otherwise out of reach, but not broken: the profile in it is fine, so
      // it is never moved aside nor written over. This run plays from a copy in memory.
      const char* state = why == OpenFailure::Busy       ? "is in use by another program"
                          : why == OpenFailure::ReadOnly ? "is read-only"
                                                         : "cannot be written";
      auto copy = Snapshot(file);
      Log("preferences: " + file.string() + " " + state + " (" + error + "); " +
          (copy ? "playing with the progress stored in it, but" : "it is left as it is and") +
          " the progress of this run is kept in memory and lost when the game closes");
      return copy ? std::move(copy) : OpenInMemory();
    }
    std::filesystem::path aside = MoveAside(file);
    if (aside.empty()) {
      Log("preferences: cannot use " + file.string() + " (" + error + ") and cannot move it aside");
    } else {
      Log("preferences: cannot use " + file.string() + " (" + error + "); moved it to " +
          aside.string() + " and starting with empty preferences");
      impl = Impl::Open(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error, &why);
    }
  }
  if (impl == nullptr) {
    Log("preferences: cannot create " + file.string() + " (" + error +
        "); preferences are kept in memory and will be lost when the game closes");
    return OpenInMemory();
  }
  impl->file = file;
  return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

std::unique_ptr<PrefStore> PrefStore::Snapshot(const std::filesystem::path& file) {
  std::string error;
  OpenFailure why = OpenFailure::Other;
  auto source = Impl::Open(file.string(), SQLITE_OPEN_READONLY, &error, &why);
  if (source == nullptr) return nullptr;
  auto store = OpenInMemory();
  sqlite3_backup* backup = sqlite3_backup_init(store->impl_->db, "main", source->db, "main");
  if (backup == nullptr) return nullptr;
  int rc = sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) return nullptr;
  // The copy brought the file's schema, which an empty file does not have; the prepared
  // statements follow the new schema by themselves.
  if (store->impl_->Exec(kCreateTable, &error) != SQLITE_OK) return nullptr;
  return store;
}

std::unique_ptr<PrefStore> PrefStore::OpenInMemory() {
  std::string error;
  OpenFailure why = OpenFailure::Other;
  auto impl = Impl::Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error, &why);
  if (impl == nullptr) {
    // Only an exhausted heap gets here; nothing sensible remains to fall back to.
    Log("preferences: cannot create an in-memory store: " + error);
    std::abort();
  }
  return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

namespace {

// The value a read sees before the worker has committed it, if any; `cleared` when a DeleteAll
// is still on its way. Under the writer's mutex.
const PrefStore::Writer::Pending* Unwritten(const PrefStore::Impl& impl, std::string_view key,
                                            bool& cleared) {
  cleared = false;
  auto& w = *impl.writer;
  auto it = w.overlay.find(key);
  if (it != w.overlay.end()) return &it->second;
  cleared = w.clearedBy != 0;
  return nullptr;
}

}  // namespace

bool PrefStore::HasKey(std::string_view key) const {
  if (impl_->writer) {
    std::lock_guard pending(impl_->writer->mutex);
    bool cleared = false;
    if (auto* p = Unwritten(*impl_, key, cleared)) return !p->deleted;
    if (cleared) return false;
  }
  std::lock_guard lock(impl_->mutex);
  StatementUse use(impl_->has);
  return BindKey(impl_->has, key) && sqlite3_step(impl_->has) == SQLITE_ROW;
}

std::int32_t PrefStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  if (impl_->writer) {
    std::lock_guard pending(impl_->writer->mutex);
    bool cleared = false;
    if (auto* p = Unwritten(*impl_, key, cleared))
      return !p->deleted && p->isInt ? p->value : defaultValue;
    if (cleared) return defaultValue;
  }
  std::lock_guard lock(impl_->mutex);
  StatementUse use(impl_->get);
  if (!BindKey(impl_->get, key) || sqlite3_step(impl_->get) != SQLITE_ROW ||
      sqlite3_column_type(impl_->get, 0) != SQLITE_INTEGER) {
    return defaultValue;
  }
  sqlite3_int64 value = sqlite3_column_int64(impl_->get, 0);
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return defaultValue;
  }
  return static_cast<std::int32_t>(value);
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
  if (impl_->writer) {
    std::lock_guard pending(impl_->writer->mutex);
    bool cleared = false;
    if (auto* p = Unwritten(*impl_, key, cleared))
      return !p->deleted && !p->isInt ? p->text : std::string(defaultValue);
    if (cleared) return std::string(defaultValue);
  }
  std::lock_guard lock(impl_->mutex);
  StatementUse use(impl_->get);
  if (!BindKey(impl_->get, key) || sqlite3_step(impl_->get) != SQLITE_ROW ||
      sqlite3_column_type(impl_->get, 0) != SQLITE_TEXT) {
    return std::string(defaultValue);
  }
  const unsigned char* text = sqlite3_column_text(impl_->get, 0);
  int size = sqlite3_column_bytes(impl_->get, 0);
  if (text == nullptr || size <= 0) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

namespace {

bool WriteInt(PrefStore::Impl& impl, std::string_view key, std::int32_t value) {
  std::lock_guard lock(impl.mutex);
  StatementUse use(impl.set);
  return BindKey(impl.set, key) && sqlite3_bind_int(impl.set, 2, value) == SQLITE_OK &&
         impl.Step(impl.set, key);
}

bool WriteText(PrefStore::Impl& impl, std::string_view key, std::string_view value) {
  std::lock_guard lock(impl.mutex);
  StatementUse use(impl.set);
  // Autocommit: the single statement is its own transaction, committed before this returns.
  return BindKey(impl.set, key) &&
         sqlite3_bind_text64(impl.set, 2, NonNull(value), value.size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8) == SQLITE_OK &&
         impl.Step(impl.set, key);
}

// Texts (pairs of anything string-like) and integers in one transaction.
template <class TextPairs>
bool WriteAll(PrefStore::Impl& impl, const TextPairs& texts,
              const std::vector<std::pair<std::string, std::int32_t>>& ints = {}) {
  std::lock_guard lock(impl.mutex);
  std::string error;
  if (impl.Exec("BEGIN IMMEDIATE", &error) != SQLITE_OK) {
    Log("preferences: could not start a write: " + error);
    return false;
  }
  bool stored = true;
  for (const auto& [key, value] : texts) {
    StatementUse use(impl.set);
    stored = BindKey(impl.set, key) &&
             sqlite3_bind_text64(impl.set, 2, NonNull(value), value.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8) == SQLITE_OK &&
             impl.Step(impl.set, key);
    if (!stored) break;
  }
  for (const auto& [key, value] : ints) {
    if (!stored) break;
    StatementUse use(impl.set);
    stored = BindKey(impl.set, key) && sqlite3_bind_int(impl.set, 2, value) == SQLITE_OK &&
             impl.Step(impl.set, key);
  }
  if (stored && impl.Exec("COMMIT", &error) == SQLITE_OK) return true;
  if (stored) Log("preferences: could not commit a write: " + error);
  impl.Exec("ROLLBACK", &error);
  return false;
}

bool WriteDelete(PrefStore::Impl& impl, std::string_view key) {
  std::lock_guard lock(impl.mutex);
  StatementUse use(impl.remove);
  return BindKey(impl.remove, key) && impl.Step(impl.remove, key);
}

bool WriteDeleteAll(PrefStore::Impl& impl) {
  std::lock_guard lock(impl.mutex);
  StatementUse use(impl.removeAll);
  return impl.Step(impl.removeAll, "*");
}

// Marks a ticket settled (in order) and hands back the waiters it releases.
std::vector<std::function<void(bool)>> Settle(PrefStore::Impl& impl, PrefStore::Ticket ticket,
                                              bool ok) {
  std::vector<std::function<void(bool)>> ready;
  std::lock_guard lock(impl.tickets);
  impl.settledUpTo = ticket;
  if (!ok) impl.failed.insert(ticket);
  for (auto it = impl.waiters.begin(); it != impl.waiters.end();) {
    if (it->first <= ticket) {
      ready.push_back(std::move(it->second));
      it = impl.waiters.erase(it);
    } else {
      ++it;
    }
  }
  return ready;
}

// Calls the waiters a ticket released, then lets Flush go on.
void Answer(PrefStore::Impl& impl, PrefStore::Ticket ticket, bool ok,
            std::vector<std::function<void(bool)>>& ready) {
  for (auto& done : ready) done(ok);
  std::lock_guard lock(impl.tickets);
  impl.answeredUpTo = ticket;
  impl.settled.notify_all();
}

}  // namespace

PrefStore::Ticket PrefStore::Take(bool ok) {
  Ticket ticket;
  {
    std::lock_guard lock(impl_->tickets);
    ticket = ++impl_->issued;
  }
  auto ready = Settle(*impl_, ticket, ok);
  Answer(*impl_, ticket, ok, ready);
  return ticket;
}

namespace {

bool Enqueue(PrefStore::Impl& impl, PrefStore::Writer::Op op) {
  using Writer = PrefStore::Writer;
  Writer& w = *impl.writer;
  {
    std::lock_guard lock(impl.tickets);
    op.ticket = ++impl.issued;
  }
  std::lock_guard lock(w.mutex);
  auto put = [&](const std::string& key, Writer::Pending p) {
    p.ticket = op.ticket;
    auto it = w.overlay.find(key);
    if (it == w.overlay.end())
      w.overlay.emplace(key, std::move(p));
    else
      it->second = std::move(p);
  };
  switch (op.kind) {
    case Writer::Kind::Int:
      put(op.key, {0, false, true, op.value, {}});
      break;
    case Writer::Kind::Text:
    case Writer::Kind::Texts:
    case Writer::Kind::Mixed:
      for (auto& [key, text] : op.texts) put(key, {0, false, false, 0, text});
      for (auto& [key, value] : op.ints) put(key, {0, false, true, value, {}});
      break;
    case Writer::Kind::Delete:
      put(op.key, {0, true, false, 0, {}});
      break;
    case Writer::Kind::DeleteAll:
      w.overlay.clear();
      w.clearedBy = op.ticket;
      break;
  }
  w.queue.push_back(std::move(op));
  w.wake.notify_one();
  return true;
}

}  // namespace

bool PrefStore::SetInt(std::string_view key, std::int32_t value) {
  if (impl_->writer)
    return Enqueue(*impl_, {0, Writer::Kind::Int, std::string(key), value, {}, {}});
  bool ok = WriteInt(*impl_, key, value);
  Take(ok);
  return ok;
}

bool PrefStore::SetString(std::string_view key, std::string_view value) {
  if (impl_->writer)
    return Enqueue(*impl_,
                   {0, Writer::Kind::Text, {}, 0, {{std::string(key), std::string(value)}}, {}});
  bool ok = WriteText(*impl_, key, value);
  Take(ok);
  return ok;
}

bool PrefStore::SetStrings(std::span<const std::pair<std::string_view, std::string_view>> values) {
  if (impl_->writer) {
    Writer::Op op{0, Writer::Kind::Texts, {}, 0, {}, {}};
    for (auto& [key, value] : values) op.texts.emplace_back(std::string(key), std::string(value));
    return Enqueue(*impl_, std::move(op));
  }
  bool ok = WriteAll(*impl_, values);
  Take(ok);
  return ok;
}

bool PrefStore::DeleteKey(std::string_view key) {
  if (impl_->writer) return Enqueue(*impl_, {0, Writer::Kind::Delete, std::string(key), 0, {}, {}});
  bool ok = WriteDelete(*impl_, key);
  Take(ok);
  return ok;
}

bool PrefStore::DeleteAll() {
  if (impl_->writer) return Enqueue(*impl_, {0, Writer::Kind::DeleteAll, {}, 0, {}, {}});
  bool ok = WriteDeleteAll(*impl_);
  Take(ok);
  return ok;
}

void PrefStore::CommitInBackground() {
  if (impl_->writer || !IsPersistent()) return;
  impl_->writer = std::make_unique<Writer>();
  Impl* impl = impl_.get();
  impl_->writer->thread = std::thread([impl] {
    Writer& w = *impl->writer;
    while (true) {
      Writer::Op op;
      {
        std::unique_lock lock(w.mutex);
        w.wake.wait(lock, [&] { return w.stopping || !w.queue.empty(); });
        if (w.queue.empty()) return;  // stopping, and everything is written
        op = std::move(w.queue.front());
        w.queue.pop_front();
      }
      bool ok = false;
      switch (op.kind) {
        case Writer::Kind::Int:
          ok = WriteInt(*impl, op.key, op.value);
          break;
        case Writer::Kind::Text:
          ok = WriteText(*impl, op.texts[0].first, op.texts[0].second);
          break;
        case Writer::Kind::Texts:
          ok = WriteAll(*impl, op.texts);
          break;
        case Writer::Kind::Mixed:
          ok = WriteAll(*impl, op.texts, op.ints);
          break;
        case Writer::Kind::Delete:
          ok = WriteDelete(*impl, op.key);
          break;
        case Writer::Kind::DeleteAll:
          ok = WriteDeleteAll(*impl);
          break;
      }
      {
        // What the disk holds now answers reads; a failed write falls back to the old value.
        std::lock_guard lock(w.mutex);
        std::erase_if(w.overlay,
                      [&](const auto& entry) { return entry.second.ticket <= op.ticket; });
        if (w.clearedBy <= op.ticket) w.clearedBy = 0;
      }
      auto ready = Settle(*impl, op.ticket, ok);
      Answer(*impl, op.ticket, ok, ready);
    }
  });
}

bool PrefStore::commitsInBackground() const { return impl_->writer != nullptr; }

PrefStore::Ticket PrefStore::lastWrite() const {
  std::lock_guard lock(impl_->tickets);
  return impl_->issued;
}

PrefStore::CommitState PrefStore::CommitStateOf(Ticket ticket) const {
  std::lock_guard lock(impl_->tickets);
  if (ticket > impl_->settledUpTo) return CommitState::Pending;
  return impl_->failed.count(ticket) ? CommitState::Failed : CommitState::Committed;
}

void PrefStore::AfterCommit(Ticket ticket, std::function<void(bool committed)> done) {
  bool known = false, ok = false;
  {
    std::lock_guard lock(impl_->tickets);
    if (ticket <= impl_->settledUpTo) {
      known = true;
      ok = !impl_->failed.count(ticket);
    } else {
      impl_->waiters.emplace_back(ticket, std::move(done));
    }
  }
  if (known) done(ok);
}

bool PrefStore::Flush() {
  std::unique_lock lock(impl_->tickets);
  Ticket upTo = impl_->issued;
  impl_->settled.wait(lock, [&] { return impl_->answeredUpTo >= upTo; });
  // Failures since the last flush; the failed tickets themselves keep saying so.
  bool ok = impl_->failed.upper_bound(impl_->flushedUpTo) == impl_->failed.upper_bound(upTo);
  impl_->flushedUpTo = std::max(impl_->flushedUpTo, upTo);
  return ok;
}

bool PrefStore::CopyKey(std::string_view from, std::string_view to) {
  // Rare (a damaged save kept aside): the copy is made of what the disk holds, after every write.
  if (impl_->writer) Flush();
  std::lock_guard lock(impl_->mutex);
  StatementUse use(impl_->copy);
  if (!BindKey(impl_->copy, from) ||
      sqlite3_bind_text64(impl_->copy, 2, NonNull(to), to.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
          SQLITE_OK ||
      !impl_->Step(impl_->copy, to)) {
    return false;
  }
  return sqlite3_changes(impl_->db) == 1;
}

std::vector<std::string> PrefStore::KeysWithPrefix(std::string_view prefix) const {
  if (impl_->writer) const_cast<PrefStore*>(this)->Flush();
  std::lock_guard lock(impl_->mutex);
  std::vector<std::string> keys;
  sqlite3_stmt* list = nullptr;
  // substr rather than LIKE: the prefix is data and may hold % or _.
  if (sqlite3_prepare_v2(impl_->db,
                         "SELECT key FROM prefs WHERE substr(key, 1, length(?1)) = ?1 ORDER BY key",
                         -1, &list, nullptr) != SQLITE_OK)
    return keys;
  if (BindKey(list, prefix)) {
    while (sqlite3_step(list) == SQLITE_ROW) {
      const unsigned char* key = sqlite3_column_text(list, 0);
      if (key != nullptr)
        keys.emplace_back(reinterpret_cast<const char*>(key),
                          static_cast<std::size_t>(sqlite3_column_bytes(list, 0)));
    }
  }
  sqlite3_finalize(list);
  return keys;
}

PrefStore::ValueKind PrefStore::KindOf(std::string_view key) const {
  if (impl_->writer) {
    std::lock_guard pending(impl_->writer->mutex);
    bool cleared = false;
    if (auto* p = Unwritten(*impl_, key, cleared))
      return p->deleted ? ValueKind::None : p->isInt ? ValueKind::Int : ValueKind::Text;
    if (cleared) return ValueKind::None;
  }
  std::lock_guard lock(impl_->mutex);
  StatementUse use(impl_->get);
  if (!BindKey(impl_->get, key) || sqlite3_step(impl_->get) != SQLITE_ROW) return ValueKind::None;
  switch (sqlite3_column_type(impl_->get, 0)) {
    case SQLITE_INTEGER:
      return ValueKind::Int;
    case SQLITE_TEXT:
      return ValueKind::Text;
    case SQLITE_NULL:
      return ValueKind::Null;
    default:
      return ValueKind::Other;
  }
}

bool PrefStore::SetAll(std::span<const Write> writes) {
  Writer::Op op{0, Writer::Kind::Mixed, {}, 0, {}, {}};
  for (const Write& w : writes) {
    if (const auto* number = std::get_if<std::int32_t>(&w.value))
      op.ints.emplace_back(std::string(w.key), *number);
    else
      op.texts.emplace_back(std::string(w.key), std::string(std::get<std::string_view>(w.value)));
  }
  if (impl_->writer) return Enqueue(*impl_, std::move(op));
  bool ok = WriteAll(*impl_, op.texts, op.ints);
  Take(ok);
  return ok;
}

bool PrefStore::IsPersistent() const { return !impl_->file.empty(); }

const std::filesystem::path& PrefStore::File() const { return impl_->file; }

}  // namespace eng
