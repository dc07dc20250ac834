// A GTK 3 window holding one text view, for the tests and benchmarks that
// paste into another application:
//
//   quillory_text_view_client [--class Gedit]
//
// Prints "window ID" (decimal X id) once the window is mapped, then
// "text MICROSECONDS JSON" each time the buffer changes: the monotonic clock
// (CLOCK_MONOTONIC, as Node's process.hrtime) and the whole buffer as a JSON
// string. Reads commands on standard input, one a line: "clear" empties the
// buffer (printing "cleared"); the window ends when standard input closes.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void on_changed(GtkTextBuffer* buffer, gpointer) {
  const gint64 now = g_get_monotonic_time();
  GtkTextIter start;
  GtkTextIter end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  std::printf("text %lld %s\n", static_cast<long long>(now), json_string(text).c_str());
  std::fflush(stdout);
  g_free(text);
}

gboolean on_mapped(GtkWidget* widget, GdkEvent*, gpointer) {
  std::printf("window %lu\n", static_cast<unsigned long>(GDK_WINDOW_XID(gtk_widget_get_window(widget))));
  std::fflush(stdout);
  return FALSE;
}

gboolean on_input(GIOChannel* channel, GIOCondition, gpointer buffer) {
  gchar* line = nullptr;
  gsize length = 0;
  GIOStatus status = g_io_channel_read_line(channel, &line, &length, nullptr, nullptr);
  if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  if (line != nullptr && std::string_view(line).starts_with("clear")) {
    g_signal_handlers_block_by_func(buffer, reinterpret_cast<gpointer>(on_changed), nullptr);
    gtk_text_buffer_set_text(GTK_TEXT_BUFFER(buffer), "", 0);
    g_signal_handlers_unblock_by_func(buffer, reinterpret_cast<gpointer>(on_changed), nullptr);
    std::printf("cleared\n");
    std::fflush(stdout);
  }
  g_free(line);
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  std::string app_class = "Gedit";
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) == "--class") app_class = argv[++i];
  }
  std::string instance = app_class;
  for (char& c : instance) c = static_cast<char>(g_ascii_tolower(c));
  g_set_prgname(instance.c_str());
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), app_class.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), 320, 200);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_window_set_wmclass(GTK_WINDOW(window), instance.c_str(), app_class.c_str());
  G_GNUC_END_IGNORE_DEPRECATIONS
  GtkWidget* view = gtk_text_view_new();
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  g_signal_connect(buffer, "changed", G_CALLBACK(on_changed), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_input, buffer);

  gtk_widget_show_all(window);
  gtk_widget_grab_focus(view);
  gtk_main();
  g_io_channel_unref(input);
  return 0;
}
