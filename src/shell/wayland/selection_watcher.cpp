/*
 * Reads clipboard offers through pipes on the loop thread without blocking it. An announced
 * selection or an explicit read becomes a job; `next` takes one job at a time, `read_offer` picks
 * a text type and looks at the password hint, and `receive` moves the bytes. `reading_` stays true
 * from the start of a job until the queue is found empty, and the following job starts from a
 * posted task after the result was handed on.
 */
#include "shell/wayland/selection_watcher.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace quillory::shell::wayland {
namespace {

// The hint is one short word; anything longer is not "secret".
constexpr std::size_t kHintLimit = 64;
// Offers waiting while one is read; a flood beyond this keeps the newest.
constexpr std::size_t kMaxQueued = 64;

struct Transfer {
  int fd = -1;
  std::string data;
  std::size_t limit = 0;
  Connection::WatchId watch = 0;
  Connection::WatchId timer = 0;
  std::shared_ptr<Offer> offer;  // kept alive until the owner is done writing
  std::function<void(Result<Received>)> done;
};

// Stops the watch and timer and closes the pipe before handing over the result, since `done` may
// start another transfer, as the hint read does for the text. Moving `done` out first means it is
// run at most once.
void finish(Connection& connection, const std::shared_ptr<Transfer>& transfer, Result<Received> result) {
  connection.unwatch(transfer->watch);
  connection.cancel(transfer->timer);
  if (transfer->fd >= 0) close(transfer->fd);
  transfer->fd = -1;
  auto done = std::move(transfer->done);
  if (done) done(std::move(result));
}

}  // namespace

void receive(Connection& connection, const std::shared_ptr<Offer>& offer, const char* mime, std::size_t limit,
             std::function<void(Result<Received>)> done) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    done(fail(std::string("Cannot read the clipboard: no pipe")));
    return;
  }
  offer->receive(mime, fds[1]);  // closes our copy of the write end
  // The request has to leave our buffer before the owner can be asked to write.
  connection.flush();
  auto transfer = std::make_shared<Transfer>();
  transfer->fd = fds[0];
  transfer->limit = limit;
  transfer->offer = offer;
  transfer->done = std::move(done);
  transfer->watch = connection.watch(transfer->fd, POLLIN, [&connection, transfer](short) {
    char buffer[65536];
    for (;;) {
      const ssize_t got = read(transfer->fd, buffer, sizeof buffer);
      if (got > 0) {
        // A transfer of exactly `limit` bytes still passes. With a limit of 100000, reads of 65536
        // and 40000 bytes make `seen` 105536, and the result carries that count and no bytes.
        const std::size_t seen = transfer->data.size() + static_cast<std::size_t>(got);
        // Past the limit the rest is never read: the owner sees its pipe closed.
        if (seen > transfer->limit) return finish(connection, transfer, Received{{}, true, seen});
        transfer->data.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      // End of file is the only sign that the text is complete: the write end has been closed.
      if (got == 0) return finish(connection, transfer, Received{std::move(transfer->data)});
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;  // more to come
      return finish(connection, transfer, fail(std::string("Cannot read the clipboard")));
    }
  });
  transfer->timer = connection.at(std::chrono::steady_clock::now() + kTransferTimeLimit, [&connection, transfer] {
    finish(connection, transfer, fail(std::string(kClipboardTimedOut)));
  });
}

void read_offer(Connection& connection, const std::shared_ptr<Offer>& offer, std::size_t limit,
                std::function<void(Result<ClipboardText>)> done) {
  const char* text_mime = nullptr;
  if (offer != nullptr) {
    // The order of our list decides, not the order in which the owner offers its types.
    for (const char* mime : kTextMimeTypes) {
      if (offer->offers(mime)) {
        text_mime = mime;
        break;
      }
    }
  }
  if (text_mime == nullptr) return done(fail(std::string(kNoClipboardText)));

  const bool own = offer->offers(kOwnSourceMime);
  auto read_text = [&connection, offer, text_mime, limit, own, done] {
    receive(connection, offer, text_mime, limit, [limit, own, done](Result<Received> received) {
      if (!received) return done(fail(std::move(received.error())));
      ClipboardText text;
      if (received->over_limit) {
        text.refused = ClipboardRefusal::TooLarge;
        text.size = received->seen;
      } else if (received->bytes.empty()) {
        return done(fail(std::string(kNoClipboardText)));
      } else {
        text = checked_clipboard_text(std::move(received->bytes), limit);
      }
      text.own = own;
      done(std::move(text));
    });
  };
  if (!offer->offers(kPasswordHintMime)) return read_text();
  // A password manager's copy: the hint is read first, and a secret's text never is.
  receive(connection, offer, kPasswordHintMime, kHintLimit, [read_text, done](Result<Received> hint) {
    if (hint && !hint->over_limit) {
      // Trailing NULs and newlines are cut, so "secret" followed by a newline still matches.
      std::string_view word(hint->bytes);
      while (!word.empty() && (word.back() == '\0' || word.back() == '\n')) word.remove_suffix(1);
      if (word == "secret") {
        ClipboardText concealed;
        concealed.concealed = true;
        return done(std::move(concealed));
      }
    }
    read_text();
  });
}

void SelectionWatcher::on_selection(std::shared_ptr<Offer> offer) {
  current_ = offer;
  // With no handler set the offer is only remembered, for a later `read_current`.
  if (!changed_) return;
  if (jobs_.size() >= kMaxQueued) jobs_.pop_front();
  jobs_.push_back({std::move(offer), {}});
  if (!reading_) next();
}

void SelectionWatcher::read_current(Changed done) {
  jobs_.push_back({current_, std::move(done)});
  if (!reading_) next();
}

void SelectionWatcher::next() {
  if (jobs_.empty()) {
    reading_ = false;
    return;
  }
  reading_ = true;
  Job job = std::move(jobs_.front());
  jobs_.pop_front();
  // The offer may be null when nothing has been selected; `read_offer` then fails with
  // kNoClipboardText, so `done` runs all the same.
  read_offer(connection_, job.offer, limit_, [this, done = std::move(job.done)](Result<ClipboardText> read) {
    if (done) {
      done(std::move(read));
    } else if (changed_) {
      changed_(std::move(read));
    }
    // A handler may read again: go on from the loop, not from inside this call.
    connection_.post([this] { next(); });
  });
}

}  // namespace quillory::shell::wayland
