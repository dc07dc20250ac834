// The kept history as a shell service: the page mirrors its history's changes
// here ("shell:history.write"), and at start asks for what was kept
// ("shell:history.open"). The key comes from the keyring (asynchronously, never
// blocking the window); every file operation runs on one writer thread, in the
// order the changes came, off the window's thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "shell/keyring.h"
#include "shell/reply.h"
#include "shell/serial_worker.h"
#include "store/store.h"

namespace quillory::shell {

class ServiceTable;

// Runs a function on the main thread, later.
using PostToMain = std::function<void(std::function<void()>)>;

class KeptHistory {
 public:
  KeptHistory(std::filesystem::path file, Keyring& keyring, PostToMain to_main);
  KeptHistory(const KeptHistory&) = delete;
  KeptHistory& operator=(const KeptHistory&) = delete;

  const std::filesystem::path& file() const { return file_; }

  // At start: when a store exists, looks the key up and reads the store
  // ahead of the page's first ask. Creates nothing.
  void prefetch();
  // Answers {kept: true, entriesJson, unreadable, location} (the entries as
  // the JSON text of an array), making a key and a store when there are
  // none, or {kept: false, reason}.
  void open(Reply reply);
  // A JSON array of changes: {op: "put", entry, seq}, {op: "remove", ids},
  // {op: "clear"}. Parsed and applied on the writer thread; dropped while no
  // store is open.
  void write(std::string changes);
  // Closes and deletes the store; answers null once it is gone.
  void forget(Reply reply);
  // Waits until every change queued so far is on disk (tests, benchmarks).
  void flush();

 private:
  using KeyThen = std::function<void(Result<std::shared_ptr<const store::StoreKey>>)>;
  struct Waiter {
    bool create;
    KeyThen then;
  };
  void with_key(bool create, KeyThen then);
  void look_up(bool create);
  // Writer thread only.
  Result<void> ensure_open(const std::shared_ptr<const store::StoreKey>& key);
  void apply(const std::string& changes);
  void scrub_if_needed();

  std::filesystem::path file_;
  Keyring& keyring_;
  PostToMain to_main_;
  // Main thread.
  std::shared_ptr<const store::StoreKey> key_;
  bool looking_ = false;
  std::vector<Waiter> waiters_;
  // Raised by every forget: an open still waiting for its key then opens nothing.
  unsigned forgotten_ = 0;
  // Writer thread.
  std::optional<store::HistoryStore> store_;
  std::optional<Result<store::Loaded>> prefetched_;
  // The scrub the writer owes once its queue runs dry: none, a checkpoint
  // (rows removed), or a vacuum too (everything cleared).
  std::optional<store::HistoryStore::Scrub> scrub_pending_;
  // Last, so that it finishes the queued writes before the store closes.
  SerialWorker writer_;
};

// "shell:history.open", "shell:history.write {changes}", "shell:history.forget".
void add_history_services(ServiceTable& table, KeptHistory* history);

}  // namespace quillory::shell
