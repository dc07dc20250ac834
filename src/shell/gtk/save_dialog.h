// The save dialog of GTK, above the main window.
#pragma once

#include <gtk/gtk.h>

#include "shell/save_file.h"

namespace quillory::shell::gtk {

class GtkSaveDialog final : public SaveDialog {
 public:
  explicit GtkSaveDialog(GtkWindow* parent) : parent_(parent) {}
  void ask(std::string_view suggested_name, Chosen done) override;

 private:
  GtkWindow* parent_;
};

}  // namespace quillory::shell::gtk
