// The application a paste from our window lands in (X11; implemented beside
// the frontmost-application query, whose window reading it shares).
#pragma once

#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace quillory::shell::gtk {

// Where a paste from our window will land. Picking an entry puts our window
// in front, so the frontmost application then is ourselves: what counts is
// the window that was active just before ours took the focus. That window is
// followed through _NET_ACTIVE_WINDOW changes on the root window, and taken
// afresh when our window is shown (the change may not have arrived yet).
class PasteTargetWatch {
 public:
  explicit PasteTargetWatch(GtkWindow* ours);
  ~PasteTargetWatch();
  PasteTargetWatch(const PasteTargetWatch&) = delete;
  PasteTargetWatch& operator=(const PasteTargetWatch&) = delete;

  // Takes the active window now, if it is not ours.
  void remember_active();
  // The application of the remembered window while ours is active, else the
  // frontmost application; unknown off X11.
  std::optional<std::string> app() const;

  // The window a paste lands in, as app() picks it, and both parts of its
  // WM_CLASS; nullopt when there is none, it is gone, or it is ours.
  struct Target {
    unsigned long window = 0;
    std::string instance;
    std::string app_class;
    std::optional<std::string> app;  // as app() names it
  };
  std::optional<Target> target() const;
  // Whether the window manager names `window` the active window.
  bool is_active(unsigned long window) const;
  // Our toplevel's X window, 0 before it is realized.
  unsigned long our_window() const;

 private:
  static GdkFilterReturn on_root_event(GdkXEvent* xevent, GdkEvent*, gpointer self);
  // The window app() names, inside the caller's error trap.
  unsigned long chosen_window(Display* display) const;

  GtkWindow* ours_;
  GdkWindow* root_ = nullptr;   // set only on X11
  unsigned long previous_ = 0;  // the last active window that was not ours
};

}  // namespace quillory::shell::gtk
