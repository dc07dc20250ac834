// The application a paste from our window lands in (X11; implemented beside
// the frontmost-application query, whose window reading it shares).
#pragma once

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

 private:
  static GdkFilterReturn on_root_event(GdkXEvent* xevent, GdkEvent*, gpointer self);
  unsigned long our_window() const;

  GtkWindow* ours_;
  GdkWindow* root_ = nullptr;   // set only on X11
  unsigned long previous_ = 0;  // the last active window that was not ours
};

}  // namespace quillory::shell::gtk
