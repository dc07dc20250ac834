// The Wayland backend's services over one connection of its own (see
// connection.h): the clipboard through data-control, the toplevels for the
// frontmost application and the paste target. Created on the main thread,
// which gets every answer back through its main loop.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/commands/platform.h"
#include "shell/clipboard.h"
#include "shell/wayland/virtual_keyboard.h"

namespace quillory::shell::wayland {

class Session;

// The app's clipboard on Wayland. Reads and changes come from the session's
// watcher; writes go through a data-control source of ours.
class WaylandClipboard final : public ClipboardService {
 public:
  explicit WaylandClipboard(Session& session) : session_(session) {}
  void read_text(ReadDone done) override;
  [[nodiscard]] Result<void> write_text(std::string_view text) override;
  bool watch(Changed changed) override;
  void set_size_limit(std::size_t bytes) override;

 private:
  Session& session_;
};

class Session {
 public:
  // Connects to the compositor of WAYLAND_DISPLAY; nullptr when there is none
  // or it offers no data-control. `our_app_id` names our own window there.
  static std::unique_ptr<Session> open(std::string our_app_id);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  ClipboardService& clipboard() { return clipboard_; }

  // The activated toplevel's application; unknown without the toplevel protocol.
  commands::FrontmostAppQuery frontmost_app_query();
  std::optional<std::string> paste_target() const;

  // Gives the focus back to the paste target (the toplevel's activate
  // request), waits until the compositor has activated it, then types
  // `chord` there through a virtual keyboard. `done` runs on the main thread
  // with the application pasted into, nullopt when there was no target, or a
  // failure when nothing could be sent.
  using PasteDone = std::function<void(Result<std::optional<std::string>>)>;
  void paste(KeyChord chord, PasteDone done);
  // Whether the compositor offers what paste needs.
  bool can_paste() const;

  struct State;

 private:
  friend class WaylandClipboard;
  Session();
  std::unique_ptr<State> state_;
  WaylandClipboard clipboard_{*this};
};

}  // namespace quillory::shell::wayland
