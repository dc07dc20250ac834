// The tray icon: a StatusNotifierItem of our own over GDBus, with its menu
// exported through dbusmenu. A primary click (Activate) and a middle click
// (SecondaryActivate) show and focus the window, as "Show Window" does.
// https://www.freedesktop.org/wiki/Specifications/StatusNotifierItem/
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/result.h"

namespace quillory::shell::gtk {

struct TrayActions {
  // Show, then focus; the position is kept. `event_time` is the X timestamp of
  // the click, or 0 when the host sent none.
  std::function<void(std::uint32_t event_time)> show;
  std::function<void()> quit;  // end the app with exit code 0
};

class Tray {
 public:
  // No session bus or no tray host is not a failure: the item simply has no
  // one to show it, and registers once a StatusNotifierWatcher appears.
  [[nodiscard]] static Result<std::unique_ptr<Tray>> create(TrayActions actions);
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  struct Impl;

 private:
  explicit Tray(TrayActions actions);
  std::unique_ptr<Impl> impl_;
};

}  // namespace quillory::shell::gtk
