#include "store/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "store/record.h"

namespace quillory::store {
namespace {

// Runs at each open, so it must stay harmless on a file that already has the table. The primary
// key on id is what lets put() replace a row; seq carries no uniqueness rule.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries ("
    " id TEXT PRIMARY KEY NOT NULL,"
    " seq INTEGER NOT NULL,"
    " created_at TEXT NOT NULL,"
    " accessed_at TEXT NOT NULL,"
    " blob BLOB NOT NULL)";

// A null db means SQLite could not even allocate the handle. The text is copied, so it outlives a
// later sqlite3_close().
std::string sqlite_error(sqlite3* db, std::string_view doing) {
  return std::string(doing) + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
}

// A prepared statement, finalised on every path.
class Statement {
 public:
  // The result code is dropped: a failed prepare leaves stmt_ null, which callers test before use
  // and then explain through the connection's last error.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }
  void text(int index, std::string_view value) {
    // SQLITE_STATIC makes SQLite keep the pointer without a copy, so the bound string must outlive
    // the last step. Bind indexes start at 1, column indexes at 0.
    sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  }
  void blob(int index, std::string_view value) {
    sqlite3_bind_blob(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  }
  std::string column_text(int index) const {
    // The length comes from SQLite, not from a terminator, so nonces and ciphertext with zero
    // bytes survive. An empty value yields a null pointer and becomes "".
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
    return data != nullptr ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index))) : "";
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

Result<HistoryStore> HistoryStore::open(const std::filesystem::path& file, std::shared_ptr<const StoreKey> key) {
  // load() and put() dereference key_ unchecked, so a null key has to stop here.
  if (!key) return fail("Cannot open the kept history: no key");
  // Created by us, owner-only, before SQLite opens it; its -wal and -shm take
  // the same mode.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // O_NOFOLLOW also lands here when the last path component is a symbolic link. The mode given to
  // open counts for a new file alone, hence the fchmod for an existing one.
  if (fd < 0) return fail("Cannot open " + file.string() + ": " + std::strerror(errno));
  ::fchmod(fd, 0600);
  ::close(fd);

  sqlite3* db = nullptr;
  // No SQLITE_OPEN_CREATE, as the file exists by now; an empty one is a valid new database.
  // NOMUTEX drops the connection's lock and relies on use by one thread at a time.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    std::string message = sqlite_error(db, "Cannot open " + file.string());
    // A failed open can still return a handle that must be closed, after its message was read.
    sqlite3_close(db);
    return fail(message);
  }
  // The store owns db from here, so an early return from the loop closes it.
  HistoryStore store(db, std::move(key));
  // auto_vacuum must be chosen before the first table: a new file then gives
  // its free pages back at every commit, so none keeps a removed row.
  for (const char* sql : {"PRAGMA auto_vacuum=FULL", "PRAGMA secure_delete=ON", "PRAGMA journal_mode=WAL",
                          "PRAGMA synchronous=NORMAL", kSchema}) {
    if (Result<void> done = store.exec(sql); !done) return fail(done.error());
  }
  return store;
}

Result<void> HistoryStore::destroy(const std::filesystem::path& file) {
  // The main file goes last: an error on a side file returns with it still in place.
  for (const char* suffix : {"-wal", "-shm", ""}) {
    std::filesystem::path path = file;
    path += suffix;
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error) return fail("Cannot delete " + path.string() + ": " + error.message());
  }
  return {};
}

// The source is left with a null handle, which its destructor may pass to sqlite3_close() without
// effect.
HistoryStore::HistoryStore(HistoryStore&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), key_(std::move(other.key_)) {}

HistoryStore& HistoryStore::operator=(HistoryStore&& other) noexcept {
  // Without this test a self-move would close the connection and then keep the dead pointer.
  if (this != &other) {
    sqlite3_close(db_);
    db_ = std::exchange(other.db_, nullptr);
    key_ = std::move(other.key_);
  }
  return *this;
}

HistoryStore::~HistoryStore() { sqlite3_close(db_); }

Result<void> HistoryStore::exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return fail(sqlite_error(db_, "Kept history"));
  return {};
}

// IMMEDIATE takes the write lock now, so a competing writer shows up here and not at the first
// change.
Result<void> HistoryStore::begin() { return exec("BEGIN IMMEDIATE"); }
Result<void> HistoryStore::commit() { return exec("COMMIT"); }

Result<Loaded> HistoryStore::load() {
  Loaded loaded{{}, 0};
  std::vector<std::string> unreadable;
  {
    // The enclosing block finalises this select before the deletes and the VACUUM, which SQLite
    // refuses while another statement is running.
    Statement select(db_, "SELECT id, seq, created_at, accessed_at, blob FROM entries ORDER BY seq DESC");
    if (!select) return fail(sqlite_error(db_, "Cannot read the kept history"));
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
      Row row{select.column_text(0), sqlite3_column_int64(select.get(), 1), select.column_text(2),
              select.column_text(3), select.column_text(4)};
      Result<json::Value> entry = open_row(*key_, row);
      if (!entry) {
        unreadable.push_back(std::move(row.id));
        continue;
      }
      // seq lives in its own column, outside the blob, so it is added to the opened entry here.
      entry->as_object().push_back({"seq", json::Value(row.seq)});
      loaded.entries.push_back(std::move(*entry));
    }
    // The loop also ends on an error; without this check a partial list would pass for the whole
    // history.
    if (step != SQLITE_DONE) return fail(sqlite_error(db_, "Cannot read the kept history"));
  }
  loaded.unreadable = unreadable.size();
  // Rows sealed under a different key land here too and are deleted, so the key must be the one
  // they were written with.
  if (!unreadable.empty()) {
    if (Result<void> removed = remove(unreadable); !removed) return fail(removed.error());
    if (Result<void> scrubbed = scrub(Scrub::Vacuum); !scrubbed) return fail(scrubbed.error());
  }
  return loaded;
}

Result<void> HistoryStore::put(const json::Value& entry, std::int64_t seq) {
  // Sealing comes first, so a refused entry touches no row.
  Result<Row> row = seal_entry(*key_, entry, seq);
  if (!row) return fail(row.error());
  Statement insert(db_,
                   "INSERT OR REPLACE INTO entries (id, seq, created_at, accessed_at, blob) VALUES (?, ?, ?, ?, ?)");
  if (!insert) return fail(sqlite_error(db_, "Cannot keep an entry"));
  insert.text(1, row->id);
  sqlite3_bind_int64(insert.get(), 2, row->seq);
  insert.text(3, row->created_at);
  insert.text(4, row->accessed_at);
  insert.blob(5, row->blob);
  if (sqlite3_step(insert.get()) != SQLITE_DONE) return fail(sqlite_error(db_, "Cannot keep an entry"));
  return {};
}

Result<void> HistoryStore::remove(std::span<const std::string> ids) {
  Statement erase(db_, "DELETE FROM entries WHERE id = ?");
  if (!erase) return fail(sqlite_error(db_, "Cannot remove an entry"));
  for (const std::string& id : ids) {
    erase.text(1, id);
    if (sqlite3_step(erase.get()) != SQLITE_DONE) return fail(sqlite_error(db_, "Cannot remove an entry"));
    // A stepped statement takes no new binding until it is reset. An unknown id still ends in
    // SQLITE_DONE, and outside begin() and commit() each delete commits by itself.
    sqlite3_reset(erase.get());
  }
  return {};
}

Result<void> HistoryStore::clear() { return exec("DELETE FROM entries"); }

Result<void> HistoryStore::scrub(Scrub how) {
  // VACUUM rewrites the file through the WAL; the checkpoint after it moves
  // that into the file and truncates the WAL to nothing.
  if (how == Scrub::Vacuum) {
    // SQLite rejects VACUUM inside a transaction, so commit() has to come before this.
    if (Result<void> done = exec("VACUUM"); !done) return done;
  }
  return exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

Result<std::size_t> HistoryStore::count() {
  Statement select(db_, "SELECT count(*) FROM entries");
  // count(*) yields one row even for an empty table, so any other step result is a failure.
  if (!select || sqlite3_step(select.get()) != SQLITE_ROW) return fail(sqlite_error(db_, "Cannot count"));
  return static_cast<std::size_t>(sqlite3_column_int64(select.get(), 0));
}

}  // namespace quillory::store
