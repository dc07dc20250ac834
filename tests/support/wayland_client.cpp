// A GTK application of its own for the Wayland tests: a window whose app_id
// is the first argument, which copies what it is told on standard input, one
// line each, as an ordinary client does (wl_data_device, with the focus):
//   copy TEXT     the text
//   secret TEXT   the text, marked for clipboard managers as a password
//                 manager marks it (x-kde-passwordManagerHint = "secret")
//   stall TEXT    offers the text but hangs for five seconds when asked for
//                 it, as a busy owner does
//   text          prints "text " and what its text view holds (line breaks as \n)
// It answers "ready" once its window is mapped and "copied" after each copy.
// Its text view has the keyboard focus: a paste into the window lands there.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string secret_text;
GtkTextView* text_view = nullptr;

void get_secret(GtkClipboard*, GtkSelectionData* data, guint info, gpointer) {
  if (info == 1) {
    gtk_selection_data_set(data, gdk_atom_intern_static_string("x-kde-passwordManagerHint"), 8,
                           reinterpret_cast<const guchar*>("secret"), 6);
  } else {
    gtk_selection_data_set_text(data, secret_text.c_str(), static_cast<gint>(secret_text.size()));
  }
}

void get_stalled(GtkClipboard*, GtkSelectionData* data, guint, gpointer) {
  g_usleep(5 * G_USEC_PER_SEC);
  gtk_selection_data_set_text(data, secret_text.c_str(), static_cast<gint>(secret_text.size()));
}

void answer(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

gboolean on_input(GIOChannel* channel, GIOCondition, gpointer) {
  gchar* raw = nullptr;
  gsize length = 0;
  if (g_io_channel_read_line(channel, &raw, &length, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  std::string line(raw, length);
  g_free(raw);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (line.rfind("copy ", 0) == 0) {
    std::string text = line.substr(5);
    gtk_clipboard_set_text(clipboard, text.c_str(), static_cast<gint>(text.size()));
    answer("copied");
  } else if (line.rfind("secret ", 0) == 0) {
    secret_text = line.substr(7);
    static const GtkTargetEntry targets[] = {
        {const_cast<gchar*>("text/plain;charset=utf-8"), 0, 0},
        {const_cast<gchar*>("UTF8_STRING"), 0, 0},
        {const_cast<gchar*>("x-kde-passwordManagerHint"), 0, 1},
    };
    gtk_clipboard_set_with_data(clipboard, targets, G_N_ELEMENTS(targets), get_secret, nullptr, nullptr);
    answer("copied");
  } else if (line.rfind("stall ", 0) == 0) {
    secret_text = line.substr(6);
    static const GtkTargetEntry targets[] = {{const_cast<gchar*>("text/plain;charset=utf-8"), 0, 0}};
    gtk_clipboard_set_with_data(clipboard, targets, G_N_ELEMENTS(targets), get_stalled, nullptr, nullptr);
    answer("copied");
  } else if (line == "text") {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(text_view);
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* held = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    std::string shown = "text ";
    for (const char* c = held; *c != '\0'; ++c) shown += *c == '\n' ? std::string("\\n") : std::string(1, *c);
    g_free(held);
    answer(shown.c_str());
  }
  return G_SOURCE_CONTINUE;
}

gboolean on_mapped(GtkWidget*, GdkEvent*, gpointer) {
  static bool told = false;
  if (!told) answer("ready");
  told = true;
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s APP_ID\n", argv[0]);
    return 2;
  }
  g_set_prgname(argv[1]);  // GTK names the toplevel's app_id after it
  gdk_set_allowed_backends("wayland");
  gtk_init(nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), argv[1]);
  gtk_window_set_default_size(GTK_WINDOW(window), 320, 200);
  text_view = GTK_TEXT_VIEW(gtk_text_view_new());
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(text_view));
  gtk_widget_grab_focus(GTK_WIDGET(text_view));
  g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_input, nullptr);
  gtk_main();
  return 0;
}
