// The tray icon: a StatusNotifierItem through libayatana-appindicator3, with
// the two-item menu. The protocol gives no primary-click activation in this
// library: a click opens the menu, and the secondary activation (middle
// click) shows and focuses the window, as "Show Window" does.
#pragma once

#include <functional>
#include <memory>

#include "core/result.h"

namespace quillory::shell::gtk {

struct TrayActions {
  std::function<void()> show;  // show, then focus; the position is kept
  std::function<void()> quit;  // end the app with exit code 0
};

class Tray {
 public:
  // Fails only when the tray library cannot build the item; no session bus or
  // no tray host is not a failure (the item simply has no one to show it).
  [[nodiscard]] static Result<std::unique_ptr<Tray>> create(TrayActions actions);
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

 private:
  explicit Tray(TrayActions actions);
  static int quit_now(void* self);  // a GSourceFunc
  TrayActions actions_;
  std::function<void()> quit_when_idle_;  // what "Quit Quillory" runs
  unsigned quit_source_ = 0;              // the pending idle quit, if any
  void* indicator_ = nullptr;             // AppIndicator*
  void* menu_ = nullptr;                  // GtkWidget*, owned by a reference of ours
};

}  // namespace quillory::shell::gtk
