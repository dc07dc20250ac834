/*
 * Keeps the page's history in a keyed store, split between two threads. The main thread obtains
 * the key, pools callers that ask while a lookup is running, and sends replies; the store, the
 * prefetched entries and the owed scrub are touched on the writer thread. Jobs run there in the
 * order they were submitted, so changes take effect only when queued behind an open that
 * succeeded, and a forget closes whatever earlier jobs opened.
 */
#include "shell/kept_history.h"

#include <future>
#include <system_error>
#include <utility>

#include "shell/services.h"

namespace quillory::shell {
namespace {

json::Value not_kept(std::string_view reason) { return json::Object{{"kept", false}, {"reason", std::string(reason)}}; }

}  // namespace

// The idle hook uses the store and the pending scrub, so writer_ has to be constructed after them,
// as the member order ensures.
KeptHistory::KeptHistory(std::filesystem::path file, Keyring& keyring, PostToMain to_main)
    : file_(std::move(file)), keyring_(keyring), to_main_(std::move(to_main)), writer_([this] { scrub_if_needed(); }) {}

// Runs `then` before returning if the key is already cached; otherwise it waits for the lookup,
// joining one in progress even if that one was started with a different `create`.
void KeptHistory::with_key(bool create, KeyThen then) {
  if (key_) return then(key_);
  waiters_.push_back({create, std::move(then)});
  if (!looking_) look_up(create);
}

void KeptHistory::look_up(bool create) {
  looking_ = true;
  keyring_.find_key(create, [this, create](Result<store::StoreKey> found) {
    looking_ = false;
    if (found) key_ = std::make_shared<const store::StoreKey>(std::move(*found));
    // The list is emptied first because a callback may call with_key again and append to it or
    // start another lookup; the check of looking_ below keeps that from doubling up.
    std::vector<Waiter> waiting = std::exchange(waiters_, {});
    bool again = false;
    for (Waiter& waiter : waiting) {
      if (key_) {
        waiter.then(key_);
      } else if (waiter.create && !create && found.error() == kNoKeyYet) {
        // For example, prefetch starts a lookup with create false and open joins it with create
        // true: on kNoKeyYet prefetch gets the error, while open waits for a second lookup that
        // creates the key.
        waiters_.push_back(std::move(waiter));  // asked to make one: look again, creating
        again = true;
      } else {
        waiter.then(fail(found.error()));
      }
    }
    if (again && !looking_) look_up(true);
  });
}

Result<void> KeptHistory::ensure_open(const std::shared_ptr<const store::StoreKey>& key) {
  // Repeated opens reuse the store, so `key` matters only for the first one after start or after a
  // forget.
  if (store_) return {};
  std::error_code error;
  const std::filesystem::path folder = file_.parent_path();
  std::filesystem::create_directories(folder, error);
  if (!error) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                 error);
  }
  if (error) return fail("Cannot make " + folder.string() + ": " + error.message());
  Result<store::HistoryStore> opened = store::HistoryStore::open(file_, key);
  if (!opened) return fail(opened.error());
  store_.emplace(std::move(*opened));
  return {};
}

void KeptHistory::prefetch() {
  std::error_code error;
  if (!std::filesystem::exists(file_, error)) return;
  with_key(false, [this](Result<std::shared_ptr<const store::StoreKey>> key) {
    if (!key) return;
    writer_.submit([this, key = *key] {
      if (Result<void> opened = ensure_open(key); !opened) return;
      prefetched_ = store_->load();
    });
  });
}

void KeptHistory::open(Reply reply) {
  // `asked` is the forget count at the time of the call. If a forget raises it from 0 to 1 while
  // the key is being looked up, the open answers "turned off" instead of recreating the store.
  with_key(true, [this, reply, asked = forgotten_](Result<std::shared_ptr<const store::StoreKey>> key) {
    if (!key) return reply(Answer::value(not_kept(key.error())));
    if (asked != forgotten_) return reply(Answer::value(not_kept("Not kept: turned off")));
    writer_.submit([this, key = *key, reply] {
      Answer answer;
      if (Result<void> opened = ensure_open(key); !opened) {
        answer = Answer::value(not_kept("Not kept: " + opened.error()));
      } else {
        // The prefetched result, even a failed one, serves a single open; later opens load from
        // the store again.
        Result<store::Loaded> loaded = prefetched_ ? std::move(*prefetched_) : store_->load();
        prefetched_.reset();
        if (!loaded) {
          answer = Answer::value(not_kept("Not kept: " + loaded.error()));
        } else {
          // The entries travel as one JSON text that the page parses: handing
          // the page a tree of 1,000 objects held the main thread for 100 ms.
          answer = Answer::value(json::Object{{"kept", true},
                                              {"entriesJson", json::write(json::Value(std::move(loaded->entries)))},
                                              {"unreadable", static_cast<std::uint64_t>(loaded->unreadable)},
                                              {"location", file_.string()}});
        }
      }
      to_main_([reply, answer = std::move(answer)]() mutable { reply(std::move(answer)); });
    });
  });
}

void KeptHistory::write(std::string changes) {
  writer_.submit([this, changes = std::move(changes)] { apply(changes); });
}

void KeptHistory::apply(const std::string& changes) {
  if (!store_) return;
  Result<json::Value> parsed = json::parse(changes);
  if (!parsed || !parsed->is_array()) return;
  // The whole array shares one transaction; malformed changes are skipped and the rest still
  // apply.
  if (!store_->begin()) return;
  for (const json::Value& change : parsed->as_array()) {
    const json::Value* op = change.find("op");
    if (op == nullptr || !op->is_string()) continue;
    if (op->as_string() == "put") {
      const json::Value* entry = change.find("entry");
      const json::Value* seq = change.find("seq");
      if (entry == nullptr || seq == nullptr || !seq->is_integer()) continue;
      // A refused entry (a secret, a malformed record) is simply not kept.
      (void)store_->put(*entry, seq->is_uint() ? static_cast<std::int64_t>(seq->as_uint()) : seq->as_int());
    } else if (op->as_string() == "remove") {
      const json::Value* ids = change.find("ids");
      if (ids == nullptr || !ids->is_array()) continue;
      std::vector<std::string> list;
      for (const json::Value& id : ids->as_array()) {
        if (id.is_string()) list.push_back(id.as_string());
      }
      // A removal never downgrades an owed vacuum: clear then remove stays Vacuum, and remove then
      // clear becomes Vacuum.
      if (store_->remove(list) && !scrub_pending_) scrub_pending_ = store::HistoryStore::Scrub::Checkpoint;
    } else if (op->as_string() == "clear") {
      if (store_->clear()) scrub_pending_ = store::HistoryStore::Scrub::Vacuum;
    }
  }
  (void)store_->commit();
}

void KeptHistory::scrub_if_needed() {
  if (!scrub_pending_ || !store_) return;
  const store::HistoryStore::Scrub how = *scrub_pending_;
  scrub_pending_.reset();
  (void)store_->scrub(how);
}

// key_ stays cached, so a later open can make a new store without asking the keyring.
void KeptHistory::forget(Reply reply) {
  ++forgotten_;
  writer_.submit([this, reply] {
    // The store is closed before its file is destroyed, and the prefetched entries go too, or the
    // next open would return them.
    store_.reset();
    prefetched_.reset();
    scrub_pending_.reset();
    Result<void> gone = store::HistoryStore::destroy(file_);
    Answer answer = gone ? Answer::value(nullptr) : Answer::error(gone.error());
    to_main_([reply, answer = std::move(answer)]() mutable { reply(std::move(answer)); });
  });
}

void KeptHistory::flush() {
  std::promise<void> done;
  // Capturing `done` by reference works because this frame waits for the job. Calling flush from
  // the writer thread would deadlock, as the job would be queued behind its own caller.
  writer_.submit([this, &done] {
    scrub_if_needed();
    done.set_value();
  });
  done.get_future().wait();
}

// The handlers hold the bare pointer, so `history` must outlive their use; with null, no services
// are added.
void add_history_services(ServiceTable& table, KeptHistory* history) {
  if (history == nullptr) return;
  table.add("shell:history.open", {}, [=](const commands::Args&, Reply reply) { history->open(std::move(reply)); });
  table.add("shell:history.write", {{"changes", commands::ArgKind::String}},
            [=](const commands::Args& args, Reply reply) {
              // The reply follows queueing, not the write itself, so null does not mean the
              // changes were stored.
              history->write(args.string("changes"));
              reply(Answer::value(nullptr));
            });
  table.add("shell:history.forget", {}, [=](const commands::Args&, Reply reply) { history->forget(std::move(reply)); });
}

}  // namespace quillory::shell
