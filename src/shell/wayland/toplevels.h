// The compositor's toplevels through zwlr_foreign_toplevel_manager_v1: which
// application is in front (app_id of the activated toplevel) and, while our
// own window is, which one was just before it: where a paste lands. The
// state is kept on the loop thread and read from the main thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "shell/wayland/connection.h"

struct zwlr_foreign_toplevel_handle_v1;

namespace quillory::shell::wayland {

struct ToplevelEvents;

// For the command line: the activated toplevel's application in the session
// of WAYLAND_DISPLAY, asked once; nullopt without a compositor that tells.
std::optional<std::string> frontmost_app_once();

class Toplevels {
 public:
  // `our_app_id`: our own window's app_id (the program name).
  Toplevels(Connection& connection, std::string our_app_id);
  ~Toplevels();
  Toplevels(const Toplevels&) = delete;
  Toplevels& operator=(const Toplevels&) = delete;

  // Whether the compositor tells its toplevels at all.
  bool available() const { return manager_ != nullptr; }

  // Any thread. The activated toplevel's application, nullopt when unknown.
  std::optional<std::string> frontmost() const;
  // While ours is activated: the last other toplevel that was; else the
  // activated one.
  std::optional<std::string> paste_target() const;
  // The last activated toplevel that is not ours (also after ours closed).
  std::optional<std::string> previous() const;
  // Loop thread: asks the compositor to activate the paste target (the
  // focus goes back to it). False when there is none.
  bool activate_paste_target();
  // Loop thread: the paste target is activated (not ours).
  bool paste_target_active() const;

  struct Handle;

 private:
  friend struct ToplevelEvents;
  static void on_toplevel(void* self, struct zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1*);
  static void on_finished(void* self, struct zwlr_foreign_toplevel_manager_v1*);
  void on_done(Handle& handle);
  void on_closed(Handle& handle);
  bool is_ours(const Handle& handle) const;

  Connection& connection_;
  std::string our_app_id_;
  struct zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
  std::map<zwlr_foreign_toplevel_handle_v1*, std::unique_ptr<Handle>> handles_;

  mutable std::mutex mutex_;           // guards what the main thread reads:
  std::optional<std::string> active_;  // name of the activated toplevel
  bool ours_active_ = false;
  std::optional<std::string> previous_;                         // last activated toplevel not ours
  zwlr_foreign_toplevel_handle_v1* previous_handle_ = nullptr;  // loop thread only
};

}  // namespace quillory::shell::wayland
