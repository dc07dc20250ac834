// The CLIPBOARD selection: written through GTK, read and watched over a
// private X connection (X11Selection), so that each read belongs to the owner
// that announced it and ends within its time and size bounds. A read also
// carries the concealment hint that KDE's and KeePassXC's password tools offer
// (target x-kde-passwordManagerHint holding "secret") and who owns the
// clipboard: the owner window's WM_CLASS, else its client leader's, else the
// process behind _NET_WM_PID; a window of this process means the app's own text.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "shell/clipboard.h"
#include "shell/gtk/x11_selection.h"

namespace quillory::shell::gtk {

class GtkClipboardService final : public ClipboardService {
 public:
  GtkClipboardService();
  ~GtkClipboardService() override;
  GtkClipboardService(const GtkClipboardService&) = delete;
  GtkClipboardService& operator=(const GtkClipboardService&) = delete;

  void read_text(ReadDone done) override;
  [[nodiscard]] Result<void> write_text(std::string_view text) override;
  // XFixes selection notification on the private connection.
  bool watch(Changed changed) override;

 private:
  GtkClipboard* clipboard_;
  std::unique_ptr<X11Selection> selection_;  // null off X11
};

}  // namespace quillory::shell::gtk
