#include "engine/io/PrefStore.h"

#include <sqlite3.h>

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
  enum class Kind { Int, Text, Texts, Delete, DeleteAll };
  struct Op {
    Ticket ticket;
    Kind kind;
    std::string key;
    std::int32_t value = 0;
    std::vector<std::pair<std::string, std::string>> texts;  // Text (one) and Texts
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
  std::filesystem::path file;
  mutable std::mutex mutex;
  // Tickets of writes; under `tickets`. Failed ones are rare and kept by number.
  mutable std::mutex tickets;
  std::condition_variable settled;
  Ticket issued = 0, settledUpTo = 0;
  std::set<Ticket> failed;
  std::vector<std::pair<Ticket, std::function<void(bool)>>> waiters;
  std::unique_ptr<Writer> writer;

  ~Impl() {
    for (sqlite3_stmt* statement : {has, get, set, remove, removeAll}) sqlite3_finalize(statement);
    sqlite3_close(db);
  }

  std::string LastError() const { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

  bool Exec(const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      *error = message != nullptr ? message : LastError();
      sqlite3_free(message);
      return false;
    }
    return true;
  }

  bool Prepare(const char* sql, sqlite3_stmt** statement, std::string* error) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) !=
        SQLITE_OK) {
      *error = LastError();
      return false;
    }
    return true;
  }

  static std::unique_ptr<Impl> Open(const std::string& name, std::string* error);

  // Runs a write statement whose parameters are bound; logs and returns false on failure.
  bool Step(sqlite3_stmt* statement, std::string_view key) {
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return true;
    Log("preferences: could not store '" + std::string(key) + "': " + LastError());
    return false;
  }
};

// Opens and checks one database; a file that is not a database, is corrupt or is read-only fails
// here rather than at the first write.
std::unique_ptr<PrefStore::Impl> PrefStore::Impl::Open(const std::string& name,
                                                       std::string* error) {
  auto impl = std::make_unique<Impl>();
  if (sqlite3_open_v2(name.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) != SQLITE_OK) {
    *error = impl->LastError();
    return nullptr;
  }
  sqlite3_extended_result_codes(impl->db, 1);
  // A profile tool may hold the file briefly while the game runs.
  sqlite3_busy_timeout(impl->db, 2000);
  if (sqlite3_db_readonly(impl->db, "main") == 1) {
    *error = "the file is read-only";
    return nullptr;
  }
  // Rollback journal with full syncs rather than WAL: writes are rare and tiny, so WAL's speed buys
  // nothing, while a rollback journal keeps the store a single file between writes (simple to move
  // aside, copy or export) and needs no shared memory. synchronous=FULL syncs the journal before
  // the database is touched, so a power cut at any moment rolls back to the old value on next open.
  if (!impl->Exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", error)) return nullptr;

  // Catches damage past the header before any of it is trusted; the store is small.
  sqlite3_stmt* check = nullptr;
  if (!impl->Prepare("PRAGMA quick_check", &check, error)) return nullptr;
  int rc = sqlite3_step(check);
  bool healthy =
      rc == SQLITE_ROW &&
      std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  if (!healthy) *error = rc == SQLITE_ROW ? "damaged database" : impl->LastError();
  sqlite3_finalize(check);
  if (!healthy) return nullptr;

  // The value column has no declared type so integers stay integers and texts stay texts.
  if (!impl->Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) "
                  "WITHOUT ROWID",
                  error) ||
      !impl->Prepare("SELECT 1 FROM prefs WHERE key = ?1", &impl->has, error) ||
      !impl->Prepare("SELECT value FROM prefs WHERE key = ?1", &impl->get, error) ||
      !impl->Prepare("INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                     "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                     &impl->set, error) ||
      !impl->Prepare("DELETE FROM prefs WHERE key = ?1", &impl->remove, error) ||
      !impl->Prepare("DELETE FROM prefs", &impl->removeAll, error)) {
    return nullptr;
  }
  return impl;
}

namespace {

// Renames `file` (and its journal, if any) to a free name with a timestamp; returns the new name,
// or an empty path when it could not be moved.
std::filesystem::path MoveAside(const std::filesystem::path& file) {
  std::string base = file.string() + ".broken-" + TimestampSuffix();
  std::error_code ec;
  std::filesystem::path target = base;
  for (int n = 1; std::filesystem::exists(target, ec); ++n) {
    target = base + "-" + std::to_string(n);
  }
  std::filesystem::rename(file, target, ec);
  if (ec) return {};
  for (const char* suffix : kSidecarSuffixes) {
    std::filesystem::path sidecar = file.string() + suffix;
    if (std::filesystem::exists(sidecar, ec)) {
      std::filesystem::rename(sidecar, target.string() + suffix, ec);
    }
  }
  return target;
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
  auto impl = Impl::Open(file.string(), &error);
  if (impl == nullptr) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
      std::filesystem::path aside = MoveAside(file);
      if (aside.empty()) {
        Log("preferences: cannot use " + file.string() + " (" + error +
            ") and cannot move it aside");
      } else {
        Log("preferences: cannot use " + file.string() + " (" + error + "); moved it to " +
            aside.string() + " and starting with empty preferences");
        impl = Impl::Open(file.string(), &error);
      }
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

std::unique_ptr<PrefStore> PrefStore::OpenInMemory() {
  std::string error;
  auto impl = Impl::Open(":memory:", &error);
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

template <class Pairs>
bool WriteTexts(PrefStore::Impl& impl, const Pairs& values) {
  std::lock_guard lock(impl.mutex);
  std::string error;
  if (!impl.Exec("BEGIN IMMEDIATE", &error)) {
    Log("preferences: could not start a write: " + error);
    return false;
  }
  bool stored = true;
  for (const auto& [key, value] : values) {
    StatementUse use(impl.set);
    stored = BindKey(impl.set, key) &&
             sqlite3_bind_text64(impl.set, 2, NonNull(value), value.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8) == SQLITE_OK &&
             impl.Step(impl.set, key);
    if (!stored) break;
  }
  if (stored && impl.Exec("COMMIT", &error)) return true;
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
  impl.settled.notify_all();
  return ready;
}

}  // namespace

PrefStore::Ticket PrefStore::Take(bool ok) {
  Ticket ticket;
  {
    std::lock_guard lock(impl_->tickets);
    ticket = ++impl_->issued;
  }
  auto ready = Settle(*impl_, ticket, ok);
  for (auto& done : ready) done(ok);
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
      for (auto& [key, text] : op.texts) put(key, {0, false, false, 0, text});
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
  if (impl_->writer) return Enqueue(*impl_, {0, Writer::Kind::Int, std::string(key), value, {}});
  bool ok = WriteInt(*impl_, key, value);
  Take(ok);
  return ok;
}

bool PrefStore::SetString(std::string_view key, std::string_view value) {
  if (impl_->writer)
    return Enqueue(*impl_,
                   {0, Writer::Kind::Text, {}, 0, {{std::string(key), std::string(value)}}});
  bool ok = WriteText(*impl_, key, value);
  Take(ok);
  return ok;
}

bool PrefStore::SetStrings(std::span<const std::pair<std::string_view, std::string_view>> values) {
  if (impl_->writer) {
    Writer::Op op{0, Writer::Kind::Texts, {}, 0, {}};
    for (auto& [key, value] : values) op.texts.emplace_back(std::string(key), std::string(value));
    return Enqueue(*impl_, std::move(op));
  }
  bool ok = WriteTexts(*impl_, values);
  Take(ok);
  return ok;
}

bool PrefStore::DeleteKey(std::string_view key) {
  if (impl_->writer) return Enqueue(*impl_, {0, Writer::Kind::Delete, std::string(key), 0, {}});
  bool ok = WriteDelete(*impl_, key);
  Take(ok);
  return ok;
}

bool PrefStore::DeleteAll() {
  if (impl_->writer) return Enqueue(*impl_, {0, Writer::Kind::DeleteAll, {}, 0, {}});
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
          ok = WriteTexts(*impl, op.texts);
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
      for (auto& done : ready) done(ok);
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
  impl_->settled.wait(lock, [&] { return impl_->settledUpTo >= upTo; });
  bool ok = impl_->failed.empty();
  impl_->failed.clear();
  return ok;
}

bool PrefStore::IsPersistent() const { return !impl_->file.empty(); }

const std::filesystem::path& PrefStore::File() const { return impl_->file; }

}  // namespace eng
