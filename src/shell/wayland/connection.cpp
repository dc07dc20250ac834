/*
 * Opens a separate Wayland connection and drives it with a poll loop on one thread. open() binds
 * the globals on the caller's thread, then start() queues the first task and launches the loop.
 * Each turn, made by dispatch_once, runs posted tasks and waiting Wayland events, polls the
 * socket, the wake descriptor and the watches, then calls back for what became ready or due.
 * post() and stop() change posted_ and stopping_ under the mutex and write to the eventfd;
 * watches_ has no lock and belongs to the loop's thread while it runs.
 */
#include "shell/wayland/connection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "ext-data-control-v1-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace quillory::shell::wayland {
namespace {

// Binding above the announced version is a protocol error, so min() takes the lower of that and
// the highest version wanted here: a seat announced at 7 is bound at 2, one announced at 1 stays
// at 1.
void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
  auto* globals = static_cast<Globals*>(data);
  const std::string_view id(interface);
  if (id == wl_seat_interface.name && globals->seat == nullptr) {
    globals->seat = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, std::min<std::uint32_t>(version, 2)));
  } else if (id == ext_data_control_manager_v1_interface.name) {
    globals->ext_data_control = static_cast<ext_data_control_manager_v1*>(
        wl_registry_bind(registry, name, &ext_data_control_manager_v1_interface, 1));
  } else if (id == zwlr_data_control_manager_v1_interface.name) {
    globals->wlr_data_control = static_cast<zwlr_data_control_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, std::min<std::uint32_t>(version, 2)));
  } else if (id == zwlr_foreign_toplevel_manager_v1_interface.name) {
    globals->toplevels_version = std::min<std::uint32_t>(version, 3);
    globals->toplevels = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface, globals->toplevels_version));
  } else if (id == zwp_virtual_keyboard_manager_v1_interface.name) {
    globals->virtual_keyboard = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
  }
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener{on_global, on_global_remove};

// Only names, nothing bound: a probe must not become a clipboard client.
struct Offered {
  bool ext = false;
  bool wlr = false;
};

void on_probe_global(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  auto* offered = static_cast<Offered*>(data);
  const std::string_view id(interface);
  if (id == "ext_data_control_manager_v1") offered->ext = true;
  if (id == "zwlr_data_control_manager_v1") offered->wlr = true;
}

constexpr wl_registry_listener kProbeListener{on_probe_global, on_global_remove};

}  // namespace

DataControlKind probe_data_control() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return DataControlKind::Missing;
  Offered offered;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kProbeListener, &offered);
  // The globals arrive as events, so `offered` is filled only during this roundtrip.
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered) return DataControlKind::Missing;
  // The standard protocol first; the wlroots one is what older compositors have.
  if (offered.ext) return DataControlKind::Ext;
  return offered.wlr ? DataControlKind::Wlr : DataControlKind::Missing;
}

std::unique_ptr<Connection> Connection::open() {
  // The constructor is private, so make_unique cannot reach it. Each early return below runs the
  // destructor, which checks for a display or descriptor that was never made.
  std::unique_ptr<Connection> connection(new Connection());
  connection->display_ = wl_display_connect(nullptr);
  if (connection->display_ == nullptr) return nullptr;
  connection->wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (connection->wake_fd_ < 0) return nullptr;
  connection->registry_ = wl_display_get_registry(connection->display_);
  wl_registry_add_listener(connection->registry_, &kRegistryListener, &connection->globals_);
  // The compositor sends its globals ahead of the roundtrip's answer, so globals_ is filled once
  // this succeeds.
  if (wl_display_roundtrip(connection->display_) < 0) return nullptr;
  return connection;
}

Connection::~Connection() {
  stop();
  watches_.clear();
  if (display_ != nullptr) wl_display_disconnect(display_);  // the compositor frees what the proxies named
  if (wake_fd_ >= 0) close(wake_fd_);
}

void Connection::stop() {
  // A second stop(), or one without start(), finds no joinable thread and does nothing. Tasks
  // still queued when the loop sees stopping_ are not run.
  if (thread_.joinable()) {
    {
      std::lock_guard lock(posted_mutex_);
      stopping_ = true;
    }
    std::uint64_t one = 1;
    (void)!write(wake_fd_, &one, sizeof one);
    thread_.join();
  }
}

bool Connection::roundtrip() { return wl_display_roundtrip(display_) >= 0; }

void Connection::start(Task ready) {
  post(std::move(ready));
  thread_ = std::thread([this] { run(); });
}

void Connection::post(Task task) {
  {
    std::lock_guard lock(posted_mutex_);
    if (task) posted_.push_back(std::move(task));
  }
  // The eventfd keeps its count until it is read, so a post that lands before the loop reaches
  // poll() still wakes it.
  std::uint64_t one = 1;
  (void)!write(wake_fd_, &one, sizeof one);
}

Connection::WatchId Connection::watch(int fd, short events, FdReady ready) {
  watches_.push_back({next_id_, fd, events, {}, std::move(ready), {}});
  return next_id_++;
}

Connection::WatchId Connection::at(std::chrono::steady_clock::time_point when, Task task) {
  // The -1 marks a deadline: dispatch_once leaves it out of the poll list and uses `when` for the
  // timeout.
  watches_.push_back({next_id_, -1, 0, when, {}, std::move(task)});
  return next_id_++;
}

// The descriptor stays the caller's to close.
void Connection::unwatch(WatchId id) {
  std::erase_if(watches_, [id](const Watch& watch) { return watch.id == id; });
}

void Connection::flush() { wl_display_flush(display_); }

void Connection::run() {
  while (dispatch_once()) {
  }
}

bool Connection::dispatch_once() {
  std::vector<Task> tasks;
  {
    std::lock_guard lock(posted_mutex_);
    if (stopping_) return false;
    // Swapping lets the tasks run without the lock, so a task may call post() itself; what it adds
    // runs on the next turn.
    tasks.swap(posted_);
  }
  for (Task& task : tasks) task();

  // prepare_read refuses while events wait in the queue, so they are dispatched first. Once it
  // succeeds, it must be matched by one read_events or cancel_read, whichever way the poll ends.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) return false;
  }
  // Tasks and handlers have only queued their requests; without this the loop could sleep before
  // the compositor had seen them.
  wl_display_flush(display_);

  std::vector<pollfd> fds{{wl_display_get_fd(display_), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  std::vector<WatchId> ids;
  auto now = std::chrono::steady_clock::now();
  int timeout = -1;
  for (const Watch& watch : watches_) {
    if (watch.fd >= 0) {
      fds.push_back({watch.fd, watch.events, 0});
      ids.push_back(watch.id);
    } else {
      // Rounded up: with 0.4 ms left, rounding down would give a timeout of 0 and spin the loop
      // until the deadline. An overdue deadline gives 0, and of 30 and 12 ms the 12 wins; with no
      // deadline, -1 sleeps until a descriptor is ready.
      auto left = std::chrono::ceil<std::chrono::milliseconds>(watch.when - now).count();
      int ms = static_cast<int>(std::max<long long>(0, left));
      timeout = timeout < 0 ? ms : std::min(timeout, ms);
    }
  }
  int polled = poll(fds.data(), fds.size(), timeout);
  if (polled < 0 && errno != EINTR) {
    wl_display_cancel_read(display_);
    return false;
  }
  if (polled > 0 && (fds[0].revents & POLLIN) != 0) {
    if (wl_display_read_events(display_) < 0) return false;
  } else {
    wl_display_cancel_read(display_);
  }
  if ((fds[0].revents & (POLLERR | POLLHUP)) != 0) return false;
  if (wl_display_dispatch_pending(display_) < 0) return false;

  if ((fds[1].revents & POLLIN) != 0) {
    std::uint64_t count = 0;
    (void)!read(wake_fd_, &count, sizeof count);
  }
  // A callback may watch or unwatch: look each one up again by id.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const short revents = fds[i + 2].revents;
    if (revents == 0) continue;
    auto it = std::ranges::find(watches_, ids[i], &Watch::id);
    if (it == watches_.end()) continue;
    // Copied, since the callback may unwatch itself or add a watch, and either could destroy or
    // move the stored function while it runs.
    FdReady ready = it->ready;
    ready(revents);
  }
  now = std::chrono::steady_clock::now();
  // Ids are gathered first because a task may change watches_, which would break the iteration; a
  // deadline cancelled by an earlier task is then skipped by the lookup.
  std::vector<WatchId> due;
  for (const Watch& watch : watches_) {
    if (watch.fd < 0 && watch.when <= now) due.push_back(watch.id);
  }
  for (WatchId id : due) {
    auto it = std::ranges::find(watches_, id, &Watch::id);
    if (it == watches_.end()) continue;
    // Taken out and erased before the call, so it fires once and the task is free to schedule
    // itself again with at().
    Task task = std::move(it->task);
    watches_.erase(it);
    task();
  }
  return true;
}

}  // namespace quillory::shell::wayland
