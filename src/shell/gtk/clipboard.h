// The CLIPBOARD selection through GTK, with the concealment hint that KDE's
// and KeePassXC's password tools offer (target x-kde-passwordManagerHint
// holding "secret").
#pragma once

#include <gtk/gtk.h>

#include "shell/clipboard.h"

namespace quillory::shell::gtk {

inline constexpr const char* kPasswordHintTarget = "x-kde-passwordManagerHint";

class GtkClipboardService final : public ClipboardService {
 public:
  GtkClipboardService() : clipboard_(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)) {}
  ~GtkClipboardService() override;
  GtkClipboardService(const GtkClipboardService&) = delete;
  GtkClipboardService& operator=(const GtkClipboardService&) = delete;

  void read_text(ReadDone done) override;
  [[nodiscard]] Result<void> write_text(std::string_view text) override;
  // GTK's owner-change, which X11 backs with XFixes selection notification.
  bool watch(Changed changed) override;

 private:
  static void on_owner_change(GtkClipboard*, GdkEvent*, gpointer self);
  void read_change();

  GtkClipboard* clipboard_;
  Changed changed_;
  bool reading_ = false;
  bool changed_again_ = false;
};

}  // namespace quillory::shell::gtk
