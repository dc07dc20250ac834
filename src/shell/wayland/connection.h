// The backend's own Wayland connection, apart from GTK's: its globals and an
// event loop on a thread of its own, so that reading the clipboard, following
// the toplevels and typing never wait on the window's main loop (and GTK's
// clipboard, which only hears changes while our window has the focus, is not
// involved at all).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct ext_data_control_manager_v1;
struct zwlr_data_control_manager_v1;
struct zwlr_foreign_toplevel_manager_v1;
struct zwp_virtual_keyboard_manager_v1;

namespace quillory::shell::wayland {

enum class DataControlKind { Missing, Ext, Wlr };

// What the compositor named by WAYLAND_DISPLAY offers for a clipboard
// manager; Missing without a compositor. Connects and disconnects at once.
DataControlKind probe_data_control();

// The globals the backend binds (the first seat only: a desktop has one).
struct Globals {
  wl_seat* seat = nullptr;
  ext_data_control_manager_v1* ext_data_control = nullptr;
  zwlr_data_control_manager_v1* wlr_data_control = nullptr;
  zwlr_foreign_toplevel_manager_v1* toplevels = nullptr;
  zwp_virtual_keyboard_manager_v1* virtual_keyboard = nullptr;
  std::uint32_t toplevels_version = 0;
};

// The loop: everything that touches the connection runs on its thread, in
// the order posted. File descriptors and deadlines are watched there too.
class Connection {
 public:
  using Task = std::function<void()>;
  using FdReady = std::function<void(short revents)>;

  // Connects to the compositor of WAYLAND_DISPLAY and binds the globals;
  // nullptr without a compositor.
  static std::unique_ptr<Connection> open();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  const Globals& globals() const { return globals_; }
  wl_display* display() const { return display_; }

  // Before start() only: sends what is queued and dispatches the answers.
  bool roundtrip();
  // Starts the loop's thread; `ready` runs on it first (to create objects).
  void start(Task ready);
  // Ends the loop's thread (main thread); the connection stays open until
  // destruction, so that the objects on it can be destroyed first.
  void stop();
  // From any thread: runs `task` on the loop's thread.
  void post(Task task);

  // Loop thread only. Watches `fd` for `events` (POLLIN/POLLOUT) until the
  // returned id is unwatched; `ready` gets the poll's revents.
  using WatchId = std::uint64_t;
  WatchId watch(int fd, short events, FdReady ready);
  void unwatch(WatchId id);
  // Loop thread only: runs `task` once at `when` unless cancelled.
  WatchId at(std::chrono::steady_clock::time_point when, Task task);
  void cancel(WatchId id) { unwatch(id); }
  // Sends what the loop's thread queued to the compositor.
  void flush();

 private:
  Connection() = default;
  void run();
  bool dispatch_once();

  struct Watch {
    WatchId id;
    int fd;  // -1 for a deadline
    short events;
    std::chrono::steady_clock::time_point when;
    FdReady ready;
    Task task;
  };

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  Globals globals_;
  int wake_fd_ = -1;
  std::thread thread_;
  std::mutex posted_mutex_;
  std::vector<Task> posted_;
  bool stopping_ = false;  // under posted_mutex_
  std::vector<Watch> watches_;
  WatchId next_id_ = 1;
};

}  // namespace quillory::shell::wayland
