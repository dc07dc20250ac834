#include "shell/wayland/selection_watcher.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "core/text/utf8.h"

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
  std::function<void(Result<std::string>)> done;
};

void finish(Connection& connection, const std::shared_ptr<Transfer>& transfer, Result<std::string> result) {
  connection.unwatch(transfer->watch);
  connection.cancel(transfer->timer);
  if (transfer->fd >= 0) close(transfer->fd);
  transfer->fd = -1;
  auto done = std::move(transfer->done);
  if (done) done(std::move(result));
}

std::string megabytes(std::size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

}  // namespace

void receive(Connection& connection, const std::shared_ptr<Offer>& offer, const char* mime, std::size_t limit,
             std::function<void(Result<std::string>)> done) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    done(fail(std::string("Cannot read the clipboard: no pipe")));
    return;
  }
  offer->receive(mime, fds[1]);  // closes our copy of the write end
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
        if (transfer->data.size() + static_cast<std::size_t>(got) > transfer->limit) {
          return finish(connection, transfer,
                        fail("The clipboard text is larger than " + megabytes(transfer->limit) + " and was not read"));
        }
        transfer->data.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      if (got == 0) return finish(connection, transfer, std::move(transfer->data));
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;  // more to come
      return finish(connection, transfer, fail(std::string("Cannot read the clipboard")));
    }
  });
  transfer->timer = connection.at(std::chrono::steady_clock::now() + kTransferTimeLimit, [&connection, transfer] {
    finish(connection, transfer, fail(std::string("The clipboard's owner did not hand over its text in time")));
  });
}

void read_offer(Connection& connection, const std::shared_ptr<Offer>& offer, std::size_t limit,
                std::function<void(Result<ClipboardText>)> done) {
  const char* text_mime = nullptr;
  if (offer != nullptr) {
    for (const char* mime : kTextMimeTypes) {
      if (offer->offers(mime)) {
        text_mime = mime;
        break;
      }
    }
  }
  if (text_mime == nullptr) return done(fail(std::string(kNoClipboardText)));

  auto read_text = [&connection, offer, text_mime, limit, done] {
    receive(connection, offer, text_mime, limit, [done](Result<std::string> bytes) {
      if (!bytes) return done(fail(std::move(bytes.error())));
      if (bytes->empty()) return done(fail(std::string(kNoClipboardText)));
      std::string text = text::is_valid_utf8(*bytes) ? std::move(*bytes) : text::to_valid_utf8(*bytes);
      done(ClipboardText{std::move(text), false});
    });
  };
  if (!offer->offers(kPasswordHintMime)) return read_text();
  // A password manager's copy: the hint is read first, and a secret's text never is.
  receive(connection, offer, kPasswordHintMime, kHintLimit, [read_text, done](Result<std::string> hint) {
    if (hint) {
      std::string_view word(*hint);
      while (!word.empty() && (word.back() == '\0' || word.back() == '\n')) word.remove_suffix(1);
      if (word == "secret") return done(ClipboardText{"", true});
    }
    read_text();
  });
}

void SelectionWatcher::on_selection(std::shared_ptr<Offer> offer) {
  current_ = offer;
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
