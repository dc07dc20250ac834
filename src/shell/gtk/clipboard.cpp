#include "shell/gtk/clipboard.h"

#include <memory>
#include <string>

namespace quillory::shell::gtk {
namespace {

// One read in flight: targets first (for the hint), then the hint's data,
// then the text. GTK keeps the clipboard alive for its callbacks.
struct Read {
  GtkClipboard* clipboard;
  ClipboardService::ReadDone done;
  bool concealed = false;
};

void on_text(GtkClipboard*, const gchar* text, gpointer data) {
  std::unique_ptr<Read> read(static_cast<Read*>(data));
  if (text == nullptr) return read->done(fail(std::string(kNoClipboardText)));
  read->done(ClipboardText{text, read->concealed});
}

void request_text(std::unique_ptr<Read> read) {
  GtkClipboard* clipboard = read->clipboard;
  gtk_clipboard_request_text(clipboard, on_text, read.release());
}

void on_hint(GtkClipboard*, GtkSelectionData* selection, gpointer data) {
  std::unique_ptr<Read> read(static_cast<Read*>(data));
  if (selection != nullptr) {
    gint length = 0;
    const guchar* bytes = gtk_selection_data_get_data_with_length(selection, &length);
    if (bytes != nullptr && length >= 0) {
      std::string_view hint(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
      // Some owners end the data with a NUL or a line break.
      while (!hint.empty() && (hint.back() == '\0' || hint.back() == '\n')) hint.remove_suffix(1);
      read->concealed = hint == "secret";
    }
  }
  request_text(std::move(read));
}

void on_targets(GtkClipboard* clipboard, GdkAtom* targets, gint count, gpointer data) {
  std::unique_ptr<Read> read(static_cast<Read*>(data));
  GdkAtom hint = gdk_atom_intern_static_string(kPasswordHintTarget);
  for (gint i = 0; targets != nullptr && i < count; ++i) {
    if (targets[i] == hint) {
      gtk_clipboard_request_contents(clipboard, hint, on_hint, read.release());
      return;
    }
  }
  request_text(std::move(read));
}

}  // namespace

void GtkClipboardService::read_text(ReadDone done) {
  auto* read = new Read{clipboard_, std::move(done)};
  gtk_clipboard_request_targets(clipboard_, on_targets, read);
}

GtkClipboardService::~GtkClipboardService() {
  if (changed_) g_signal_handlers_disconnect_by_data(clipboard_, this);
}

bool GtkClipboardService::watch(Changed changed) {
  GdkDisplay* display = gtk_clipboard_get_display(clipboard_);
  if (display == nullptr || !gdk_display_request_selection_notification(display, GDK_SELECTION_CLIPBOARD)) return false;
  changed_ = std::move(changed);
  g_signal_connect(clipboard_, "owner-change", G_CALLBACK(on_owner_change), this);
  return true;
}

void GtkClipboardService::on_owner_change(GtkClipboard*, GdkEvent*, gpointer self) {
  auto* service = static_cast<GtkClipboardService*>(self);
  // One read at a time keeps the reads in the order of the changes; changes
  // that come while one is read are covered by one more read of the newest owner.
  if (service->reading_) {
    service->changed_again_ = true;
    return;
  }
  service->read_change();
}

void GtkClipboardService::read_change() {
  reading_ = true;
  changed_again_ = false;
  read_text([this](Result<ClipboardText> read) {
    reading_ = false;
    changed_(std::move(read));
    if (changed_again_) read_change();
  });
}

Result<void> GtkClipboardService::write_text(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(G_MAXINT))
    return fail(std::string("The text is too large for the clipboard"));
  gtk_clipboard_set_text(clipboard_, text.data(), static_cast<gint>(text.size()));
  // Offered to other programs from now on; kept after exit only if a clipboard
  // manager takes it over.
  gtk_clipboard_set_can_store(clipboard_, nullptr, 0);
  return {};
}

}  // namespace quillory::shell::gtk
