// Reads each new selection as it is announced (loop thread): the text as
// UTF-8 through a non-blocking pipe, with a size cap and a time bound, and
// the concealment hint of password managers, one offer after another in the
// order they came.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "core/result.h"
#include "shell/clipboard.h"
#include "shell/wayland/connection.h"
#include "shell/wayland/data_control.h"

namespace quillory::shell::wayland {

// Preferred first: GTK, Qt and wl-copy all offer the first.
inline constexpr const char* kTextMimeTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"};
inline constexpr const char* kPasswordHintMime = "x-kde-passwordManagerHint";
// Offered by our own sources only: a selection that carries it was written by the app.
inline constexpr const char* kOwnSourceMime = "application/x-quillory-source";
inline constexpr auto kTransferTimeLimit = kClipboardReadTimeout;

// What a transfer brought: the bytes, or with `over_limit` the count read
// when it passed `limit` and stopped.
struct Received {
  std::string bytes;
  bool over_limit = false;
  std::size_t seen = 0;
};

// Reads what `offer` holds as `mime`; stops after `limit` bytes, and after
// kTransferTimeLimit (then fails with kClipboardTimedOut). Loop thread; `done`
// runs there.
void receive(Connection& connection, const std::shared_ptr<Offer>& offer, const char* mime, std::size_t limit,
             std::function<void(Result<Received>)> done);

// The text of an offer as the page sees it (checked_clipboard_text: refused
// over the limit or with NUL bytes), concealed, or a failure (no text, too slow).
void read_offer(Connection& connection, const std::shared_ptr<Offer>& offer, std::size_t limit,
                std::function<void(Result<ClipboardText>)> done);

class SelectionWatcher {
 public:
  using Changed = std::function<void(Result<ClipboardText>)>;
  explicit SelectionWatcher(Connection& connection) : connection_(connection) {}

  // Loop thread, from DataControl's selection event.
  void on_selection(std::shared_ptr<Offer> offer);
  // Reads the current selection once more (for a poll).
  void read_current(Changed done);
  void set_changed(Changed changed) { changed_ = std::move(changed); }
  void set_size_limit(std::size_t limit) { limit_ = limit; }

 private:
  struct Job {
    std::shared_ptr<Offer> offer;
    Changed done;  // empty: a change, reported through changed_
  };
  void next();

  Connection& connection_;
  Changed changed_;
  std::shared_ptr<Offer> current_;
  std::deque<Job> jobs_;
  bool reading_ = false;
  std::size_t limit_ = kDefaultClipboardLimit;
};

}  // namespace quillory::shell::wayland
