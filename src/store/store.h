// The kept history on disk: one SQLite file (WAL, synchronous=NORMAL,
// secure_delete=ON, auto_vacuum=FULL) of sealed rows (record.h), readable by
// its owner only. A removed row's bytes are zeroed (secure_delete) and its
// free pages given back at commit (auto_vacuum); the scrub after a removal
// then checkpoints and truncates the WAL, and after Clear All also vacuums,
// so no removed row survives in the WAL or in free pages.
// Used from one thread at a time (the shell's writer thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "core/json/json.h"
#include "core/result.h"
#include "store/key.h"

struct sqlite3;

namespace quillory::store {

struct Loaded {
  json::Array entries;     // recency order, each with its "seq"
  std::size_t unreadable;  // rows that did not open; they are removed
};

class HistoryStore {
 public:
  // Opens (or creates, mode 0600) the file; its folder must exist.
  [[nodiscard]] static Result<HistoryStore> open(const std::filesystem::path& file,
                                                 std::shared_ptr<const StoreKey> key);
  // Deletes the file with its -wal and -shm; a missing file is no error.
  [[nodiscard]] static Result<void> destroy(const std::filesystem::path& file);

  HistoryStore(HistoryStore&& other) noexcept;
  HistoryStore& operator=(HistoryStore&& other) noexcept;
  ~HistoryStore();

  // Every entry, most recent first. Rows that do not open are skipped,
  // counted and removed.
  [[nodiscard]] Result<Loaded> load();
  // Writes (or replaces) the entry's row with its recency `seq`.
  [[nodiscard]] Result<void> put(const json::Value& entry, std::int64_t seq);
  [[nodiscard]] Result<void> remove(std::span<const std::string> ids);
  [[nodiscard]] Result<void> clear();
  enum class Scrub { Checkpoint, Vacuum };
  // Checkpoints the WAL into the file and truncates it; with Vacuum, first
  // rebuilds the file (VACUUM).
  [[nodiscard]] Result<void> scrub(Scrub how = Scrub::Vacuum);
  [[nodiscard]] Result<std::size_t> count();
  // Several changes as one transaction.
  [[nodiscard]] Result<void> begin();
  [[nodiscard]] Result<void> commit();

 private:
  HistoryStore(sqlite3* db, std::shared_ptr<const StoreKey> key) : db_(db), key_(std::move(key)) {}
  [[nodiscard]] Result<void> exec(const char* sql);
  sqlite3* db_ = nullptr;
  std::shared_ptr<const StoreKey> key_;
};

}  // namespace quillory::store
