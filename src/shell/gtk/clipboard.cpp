#include "shell/gtk/clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

#include <optional>
#include <string>

#include "shell/gtk/frontmost_app.h"

namespace quillory::shell::gtk {
namespace {

// The window named in `window`'s WM_CLIENT_LEADER (ICCCM 5.1), which carries
// the application's WM_CLASS when the window itself (GTK's clipboard owner,
// say) does not.
std::optional<Window> client_leader(Display* display, Window window) {
  std::optional<unsigned long> leader = read_cardinal(display, window, "WM_CLIENT_LEADER", XA_WINDOW);
  if (!leader || *leader == None || *leader == window) return std::nullopt;
  return leader;
}

// Errors on this connection (a window gone meanwhile) are ignored by GDK's
// handler, which only acts on its own displays; each call checks its result.
// The owner's class, else its leader's (class, else process), else the owner's process.
std::optional<std::string> owner_name(Display* display, unsigned long owner) {
  XClassHint hint{nullptr, nullptr};
  if (XGetClassHint(display, owner, &hint) != 0) {
    std::string app_class = hint.res_class != nullptr ? hint.res_class : "";
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
    if (!app_class.empty()) return app_class;
  }
  if (std::optional<Window> leader = client_leader(display, owner)) {
    if (std::optional<std::string> name = x11_app_of(display, *leader)) return name;
  }
  return x11_app_of(display, owner);
}

}  // namespace

GtkClipboardService::GtkClipboardService() : clipboard_(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)) {
  GdkDisplay* display = gtk_clipboard_get_display(clipboard_);
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  selection_ = X11Selection::open(DisplayString(GDK_DISPLAY_XDISPLAY(display)),
                                  {.name = owner_name, .is_ours = [display](unsigned long window) {
                                     GdkWindow* ours = gdk_x11_window_lookup_for_display(display, window);
                                     return ours != nullptr && gdk_window_get_window_type(ours) != GDK_WINDOW_FOREIGN;
                                   }});
}

GtkClipboardService::~GtkClipboardService() = default;

void GtkClipboardService::read_text(ReadDone done) {
  if (!selection_) return done(fail(std::string(kNoClipboardText)));
  selection_->read(size_limit(), std::move(done));
}

bool GtkClipboardService::watch(Changed changed) {
  return selection_ && selection_->watch([this] { return size_limit(); }, std::move(changed));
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
