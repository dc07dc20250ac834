#include "shell/gtk/main_window.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <string>
#include <utility>

#include "shell/identity.h"

namespace quillory::shell::gtk {

GtkWindow* create_main_window() {
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window, std::string(kProductName).c_str());
  gtk_window_set_default_size(window, kWindowWidth, kWindowHeight);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window, TRUE);
  gtk_window_set_decorated(window, TRUE);
  gtk_window_set_keep_above(window, TRUE);
  gtk_window_set_skip_taskbar_hint(window, TRUE);
  return window;
}

MainWindow::MainWindow(GtkWindow* window) : window_(window), paste_target_(window) {
  // GTK centres the content before the window manager adds its frame; once
  // mapped, centre again with the frame, as window.center does later.
  center_when_mapped();
  // The window manager's close (the close button, Alt+F4) hides the window
  // when the user chose to keep the app running; otherwise it goes on to
  // destroy the window, which ends the app.
  g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                     auto* main = static_cast<MainWindow*>(self);
                     if (!main->close_hides_) return FALSE;
                     main->hide();
                     return TRUE;
                   }),
                   this);
}

void MainWindow::center_when_mapped() {
  if (map_handler_ != 0) g_signal_handler_disconnect(window_, map_handler_);
  map_handler_ =
      g_signal_connect(window_, "map-event", G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer data) -> gboolean {
                         auto* self = static_cast<MainWindow*>(data);
                         g_signal_handler_disconnect(widget, std::exchange(self->map_handler_, 0));
                         self->center();
                         return FALSE;
                       }),
                       this);
}

// How long a centring waits for the window manager to frame a mapped window:
// one without a frame (no window manager, or one that does not decorate it)
// is centred on its content after that.
constexpr guint kFrameWaitMs = 20;
constexpr int kFrameWaits = 25;

void MainWindow::center_when_framed() {
  if (frame_timer_ != 0) return;
  frame_timer_ = g_timeout_add(
      kFrameWaitMs,
      +[](gpointer data) -> gboolean {
        auto* self = static_cast<MainWindow*>(data);
        self->frame_timer_ = 0;
        ++self->frame_waits_;
        self->center();
        return G_SOURCE_REMOVE;
      },
      this);
}

void MainWindow::stop_waiting_for_frame() {
  if (frame_timer_ != 0) g_source_remove(std::exchange(frame_timer_, 0));
  frame_waits_ = 0;
}

void MainWindow::show() {
  // Shown by the shortcut or the tray: what is in front now is where the
  // user will paste.
  paste_target_.remember_active();
  // Mapped with the user's time, the window is given the focus on mapping.
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
  if (user_time_ != 0 && gdk_window != nullptr && GDK_IS_X11_WINDOW(gdk_window)) {
    gdk_x11_window_set_user_time(gdk_window, user_time_);
  }
  if (gtk_widget_get_visible(GTK_WIDGET(window_))) {
    gtk_window_deiconify(window_);
    return;
  }
  if (hidden_at_) {
    gtk_window_set_position(window_, GTK_WIN_POS_NONE);
    gtk_window_move(window_, hidden_at_->first, hidden_at_->second);
    hidden_at_.reset();
  }
  gtk_widget_show(GTK_WIDGET(window_));
  gtk_window_deiconify(window_);
}

void MainWindow::hide() {
  user_time_ = 0;
  if (!gtk_widget_get_visible(GTK_WIDGET(window_))) return;
  stop_waiting_for_frame();
  int x = 0;
  int y = 0;
  gtk_window_get_position(window_, &x, &y);
  hidden_at_ = {x, y};
  gtk_widget_hide(GTK_WIDGET(window_));
}

void MainWindow::set_focus() {
  if (!gtk_widget_get_visible(GTK_WIDGET(window_))) return;
  if (std::uint32_t time = std::exchange(user_time_, 0); time != 0) {
    gtk_window_present_with_time(window_, time);
  } else {
    gtk_window_present(window_);
  }
}

void MainWindow::note_user_time(std::uint32_t event_time) { user_time_ = event_time; }

void MainWindow::activate(std::uint32_t event_time) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
  if (event_time == 0 && gdk_window != nullptr && GDK_IS_X11_WINDOW(gdk_window)) {
    event_time = gdk_x11_get_server_time(gdk_window);
  }
  note_user_time(event_time);
  show();
  set_focus();
}

void MainWindow::center() {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
  const bool visible = gtk_widget_get_visible(GTK_WIDGET(window_));
  const bool withdrawn = gdk_window != nullptr && (gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_WITHDRAWN) != 0;
  // Shown a moment ago (show, focus, centre in a row): the window manager has
  // not framed it yet, so the frame is unknown; centre again once it has.
  if (visible && withdrawn) center_when_mapped();
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  GdkMonitor* monitor = gdk_window != nullptr ? gdk_display_get_monitor_at_window(display, gdk_window)
                                              : gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);

  // gtk_window_move places the frame's corner: centre the frame, not the content.
  int width = 0;
  int height = 0;
  gtk_window_get_size(window_, &width, &height);
  if (gdk_window != nullptr) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdk_window, &frame);
    // Mapped but not framed yet: GTK can keep a move made for the content
    // alone over the one made once the frame is known, so wait for the frame.
    const bool framed = frame.width > width || frame.height > height;
    if (visible && !withdrawn && !framed && gtk_window_get_decorated(window_) && frame_waits_ < kFrameWaits) {
      center_when_framed();
      return;
    }
    width = std::max(width, frame.width);
    height = std::max(height, frame.height);
  }
  stop_waiting_for_frame();
  int x = area.x + (area.width - width) / 2;
  int y = area.y + (area.height - height) / 2;
  gtk_window_move(window_, std::max(area.x, x), std::max(area.y, y));
  if (!visible) hidden_at_ = {std::max(area.x, x), std::max(area.y, y)};
}

bool MainWindow::is_visible() const { return gtk_widget_get_visible(GTK_WIDGET(window_)); }

std::optional<std::string> MainWindow::paste_target() const { return paste_target_.app(); }

}  // namespace quillory::shell::gtk
