/*
 * Offers a text as the clipboard selection and writes it into the pipe of each client that asks.
 * `set_text` installs a new source, `on_send` starts a delivery for the current one, and
 * `on_cancelled` forgets the text once that source is cancelled. A delivery shares the text it
 * began with, so a later `set_text` does not change what it writes.
 */
#include "shell/wayland/selection_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "shell/wayland/selection_watcher.h"

namespace quillory::shell::wayland {
namespace {

struct Delivery {
  int fd = -1;
  std::shared_ptr<const std::string> text;
  std::size_t written = 0;
  Connection::WatchId watch = 0;
  Connection::WatchId timer = 0;
};

void end(Connection& connection, const std::shared_ptr<Delivery>& delivery) {
  connection.unwatch(delivery->watch);
  connection.cancel(delivery->timer);
  if (delivery->fd >= 0) close(delivery->fd);
  delivery->fd = -1;
}

}  // namespace

void SelectionWriter::set_text(std::string text) {
  if (control_ == nullptr) return;
  text_ = std::make_shared<const std::string>(std::move(text));
  std::vector<std::string> mime_types(std::begin(kTextMimeTypes), std::end(kTextMimeTypes));
  mime_types.emplace_back("TEXT");
  mime_types.emplace_back("STRING");
  mime_types.emplace_back(kOwnSourceMime);
  const DataControl::SourceId previous = source_;
  // The new source is put in place before the old one is destroyed, so our selection has no gap in
  // between.
  source_ = control_->set_selection(mime_types);
  if (previous != 0) control_->destroy_source(previous);
}

void SelectionWriter::on_send(DataControl::SourceId source, const std::string&, int fd) {
  // `on_send` owns `fd`: a request for an outdated source is answered by closing it, which the
  // reader sees as an empty transfer.
  if (source != source_ || text_ == nullptr) {
    close(fd);
    return;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  auto delivery = std::make_shared<Delivery>();
  delivery->fd = fd;
  delivery->text = text_;
  delivery->watch = connection_.watch(fd, POLLOUT, [this, delivery](short revents) {
    if ((revents & (POLLERR | POLLHUP)) != 0) return end(connection_, delivery);
    const std::string& text = *delivery->text;
    // `written` carries over between calls: a full pipe returns to the loop, and the next POLLOUT
    // goes on from that offset.
    while (delivery->written < text.size()) {
      const ssize_t put = write(delivery->fd, text.data() + delivery->written, text.size() - delivery->written);
      if (put > 0) {
        delivery->written += static_cast<std::size_t>(put);
        continue;
      }
      if (put < 0 && errno == EINTR) continue;
      if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      return end(connection_, delivery);
    }
    end(connection_, delivery);
  });
  delivery->timer = connection_.at(std::chrono::steady_clock::now() + kTransferTimeLimit,
                                   [this, delivery] { end(connection_, delivery); });
}

void SelectionWriter::on_cancelled(DataControl::SourceId source) {
  // After source 3 has replaced source 2, a late cancel for 2 must not clear the text of 3.
  if (source == source_) {
    source_ = 0;
    text_.reset();
  }
}

}  // namespace quillory::shell::wayland
