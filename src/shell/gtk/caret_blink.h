// The caret of the web view's text fields blinks as GTK's own entries do: at
// the desktop's rate, and only for gtk-cursor-blink-timeout seconds after the
// last key, click or focus; then it stays shown. WebKit takes its blink rate
// from GtkSettings but knows no timeout, and every blink redraws the page and
// runs its frame clock, so a focused search field would keep an idle window
// awake for ever.
#pragma once

#include <gtk/gtk.h>

namespace quillory::shell::gtk {

class CaretBlink {
 public:
  explicit CaretBlink(GtkWidget* view);
  ~CaretBlink();
  CaretBlink(const CaretBlink&) = delete;
  CaretBlink& operator=(const CaretBlink&) = delete;

 private:
  static gboolean on_input(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_timeout(gpointer self);
  static void on_desktop_change(GObject*, GParamSpec*, gpointer self);
  void read_desktop();
  void blink();
  void hold();
  void set_blink_time(int ms);

  GtkWidget* view_;
  GtkSettings* settings_;
  bool desktop_blinks_ = true;
  int desktop_blink_ms_ = 1200;
  int desktop_timeout_s_ = 10;
  bool applying_ = false;
  guint timer_ = 0;
};

}  // namespace quillory::shell::gtk
