// The save dialog of GTK, above the main window.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <optional>

#include "shell/save_file.h"

namespace quillory::shell::gtk {

class GtkSaveDialog final : public SaveDialog {
 public:
  explicit GtkSaveDialog(GtkWindow* parent) : parent_(parent) {}
  void ask(std::string_view suggested_name, Chosen done) override;

 private:
  GtkWindow* parent_;
  // The last file saved: the next dialog opens in its folder.
  std::optional<std::filesystem::path> last_saved_;
};

}  // namespace quillory::shell::gtk
