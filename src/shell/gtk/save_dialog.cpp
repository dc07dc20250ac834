#include "shell/gtk/save_dialog.h"

#include <string>
#include <utility>

namespace quillory::shell::gtk {
namespace {

// Lives as long as the dialog; answers once, whether the user responds or the
// dialog goes with its parent.
struct Pending {
  SaveDialog::Chosen done;

  void settle(std::optional<std::filesystem::path> chosen) {
    if (!done) return;
    SaveDialog::Chosen call = std::move(done);
    done = nullptr;
    call(std::move(chosen));
  }
};

void on_response(GtkDialog* dialog, int response, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  std::optional<std::filesystem::path> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = std::filesystem::path(name);
      g_free(name);
    }
  }
  pending->settle(std::move(chosen));
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  pending->settle(std::nullopt);
  delete pending;
}

}  // namespace

void GtkSaveDialog::ask(std::string_view suggested_name, Chosen done) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new("Save File", parent_, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_current_name(chooser, std::string(suggested_name).c_str());
  const std::filesystem::path folder = save_start_folder(last_saved_, g_get_home_dir());
  gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  // The main window stays above others; so must the dialog it opened.
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);

  // The dialog may outlive this call, never this object (it goes with the window).
  auto* pending = new Pending{[this, done = std::move(done)](std::optional<std::filesystem::path> chosen) {
    if (chosen) last_saved_ = *chosen;
    done(std::move(chosen));
  }};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
  g_signal_connect(dialog, "destroy", G_CALLBACK(on_destroy), pending);
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace quillory::shell::gtk
