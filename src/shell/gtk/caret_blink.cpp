#include "shell/gtk/caret_blink.h"

#include <climits>
#include <initializer_list>

namespace quillory::shell::gtk {

namespace {
// A blink period this long is a caret that stays shown: WebKit shows the caret
// at the start of each period and hides it only half-way through.
constexpr int kHeldBlinkMs = INT_MAX;
}  // namespace

CaretBlink::CaretBlink(GtkWidget* view) : view_(view), settings_(gtk_widget_get_settings(view)) {
  // The view goes with its window, possibly before this.
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  read_desktop();
  for (const char* name : {"key-press-event", "button-press-event", "focus-in-event"}) {
    g_signal_connect(view_, name, G_CALLBACK(on_input), this);
  }
  for (const char* name :
       {"notify::gtk-cursor-blink", "notify::gtk-cursor-blink-time", "notify::gtk-cursor-blink-timeout"}) {
    g_signal_connect(settings_, name, G_CALLBACK(on_desktop_change), this);
  }
  blink();
}

CaretBlink::~CaretBlink() {
  if (timer_ != 0) g_source_remove(timer_);
  if (view_ != nullptr) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  }
  g_signal_handlers_disconnect_by_data(settings_, this);
}

void CaretBlink::read_desktop() {
  gboolean blinks = TRUE;
  gint blink_ms = 1200;
  gint timeout_s = 10;
  g_object_get(settings_, "gtk-cursor-blink", &blinks, "gtk-cursor-blink-time", &blink_ms, "gtk-cursor-blink-timeout",
               &timeout_s, nullptr);
  desktop_blinks_ = blinks != FALSE;
  if (blink_ms != kHeldBlinkMs) desktop_blink_ms_ = blink_ms;
  desktop_timeout_s_ = timeout_s;
}

void CaretBlink::on_desktop_change(GObject*, GParamSpec*, gpointer self) {
  auto* watch = static_cast<CaretBlink*>(self);
  if (watch->applying_) return;
  watch->read_desktop();
  watch->blink();
}

gboolean CaretBlink::on_input(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<CaretBlink*>(self)->blink();
  return FALSE;  // the event goes on to the page
}

gboolean CaretBlink::on_timeout(gpointer self) {
  auto* watch = static_cast<CaretBlink*>(self);
  watch->timer_ = 0;
  watch->hold();
  return G_SOURCE_REMOVE;
}

// Blinks at the desktop's rate for the desktop's timeout. A desktop that turned
// blinking off gets a caret that stays shown (WebKit would redraw it at every
// frame with no blink at all).
void CaretBlink::blink() {
  if (timer_ != 0) g_source_remove(timer_);
  timer_ = 0;
  if (!desktop_blinks_ || desktop_timeout_s_ <= 0) return hold();
  set_blink_time(desktop_blink_ms_);
  timer_ = g_timeout_add_seconds(static_cast<guint>(desktop_timeout_s_), on_timeout, this);
}

void CaretBlink::hold() { set_blink_time(kHeldBlinkMs); }

void CaretBlink::set_blink_time(int ms) {
  gboolean blinks = TRUE;
  gint current = 0;
  g_object_get(settings_, "gtk-cursor-blink", &blinks, "gtk-cursor-blink-time", &current, nullptr);
  if (blinks != FALSE && current == ms) return;
  applying_ = true;
  g_object_set(settings_, "gtk-cursor-blink", TRUE, "gtk-cursor-blink-time", ms, nullptr);
  applying_ = false;
}

}  // namespace quillory::shell::gtk
