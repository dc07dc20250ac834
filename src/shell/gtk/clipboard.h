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
  void read_text(ReadDone done) override;
  [[nodiscard]] Result<void> write_text(std::string_view text) override;

 private:
  GtkClipboard* clipboard_;
};

}  // namespace quillory::shell::gtk
