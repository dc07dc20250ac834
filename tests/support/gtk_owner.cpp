// A GTK application that copies a text, as an editor would:
//
//   quillory_gtk_owner --class Gedit TEXT
//
// Maps a window of that class, puts TEXT on the CLIPBOARD through GTK and
// prints "owned" once it holds the selection; runs until standard input closes.
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <string_view>

#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 4 || std::string_view(argv[1]) != "--class") {
    std::fprintf(stderr, "usage: quillory_gtk_owner --class NAME TEXT\n");
    return 2;
  }
  std::string name = argv[2];
  for (char& c : name) c = static_cast<char>(g_ascii_tolower(c));
  g_set_prgname(name.c_str());
  gdk_set_program_class(argv[2]);
  gtk_init(nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 80);
  gtk_widget_show_all(window);
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, argv[3], -1);
  std::printf("owned\n");
  std::fflush(stdout);
  g_unix_fd_add(
      0, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
      +[](gint fd, GIOCondition, gpointer) -> gboolean {
        char buffer[64];
        if (read(fd, buffer, sizeof buffer) > 0) return G_SOURCE_CONTINUE;
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
  gtk_main();
  return 0;
}
